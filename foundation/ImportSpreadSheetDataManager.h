#pragma once

// Owns the two balance tables: reads the shipped copies when it is created and, once the player
// is logged in to the backend, the backend's copies over them.

#include "foundation/BalanceTableBackend.h"
#include "foundation/BalanceTables.h"
#include "foundation/KVDSingleton.h"
#include "platform/engine/Routine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ImportSpreadSheetDataManager : public KVDSingleton<ImportSpreadSheetDataManager> {
public:
    static constexpr int BOUND_MULTIPLIER = BalanceTables::BOUND_MULTIPLIER;
    static constexpr const char* CSV_EXTENSION_SUFFIX = ".csv";

    // The shipped tables, by asset name (also their backend content names); read from
    // <tablesDirectory>/<name>.csv.
    std::string AITextAsset = "AIDriverSettings";
    std::string TimeTrialTextAsset = "TimeTrialTimes";
    std::filesystem::path tablesDirectory;

    // The backend the refresh waits for; none keeps the shipped tables.
    std::shared_ptr<BalanceTableBackend> backend;

    // The car, track and difficulty of the current race's time trial (the application state
    // installs it; the career supplies its own class, track and difficulty through it).
    struct TimeTrialRace {
        GameConstants::CarTypes car;
        GameConstants::Tracks track;
        GameConstants::AIDifficulty difficulty;
    };
    std::function<TimeTrialRace()> currentTimeTrialRace;
    // Integers in [low, high) from the game's shared generator unless replaced.
    std::function<int(int, int)> nextRandom;

    // Not registering here: the manager is registered by the first read of Instance().
    void Awake() override;

    DriversSettings& GetDriverSettings(GameConstants::Tracks track, GameConstants::CarTypes carType,
                                       GameConstants::AIDifficulty aiLevel)
    {
        return tables_.GetDriverSettings(track, carType, aiLevel);
    }
    // A computer lap time for the current race's time trial (see BalanceTables::DrawLapTime).
    float GetNextRandomLapTime() const;

    static std::string GetColumnName(int index) { return BalanceTables::GetColumnName(index); }
    int ParseAIData(std::string_view text) { return tables_.ParseAIData(text); }
    int ParseTimeTrialData(std::string_view text) { return tables_.ParseTimeTrialData(text); }
    // The backend content key of a table: application version, table name, ".csv".
    std::string GetContentURLRequest(const std::string& sheetName) const;

    const BalanceTables& Tables() const { return tables_; }

private:
    enum class Table { AI, TimeTrial };
    engine::Routine ImportTable(Table table);
    std::optional<std::string> ReadShipped(const std::string& name) const;

    BalanceTables tables_;
};
