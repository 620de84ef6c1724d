#pragma once

// The career: five cups, one per car class, each a series of 26 race weekends scored by
// finishing place. Scores the main race of each weekend, moves a cup through its levels (Easy,
// Medium, Hard, Insane, then a last series at Completed), unlocks the custom skins of each level
// won, and keeps every cup in the backend's per-player data: written whole after each change,
// merged back after each login. The cup being played is the one chosen on the career screen.

#include "foundation/CareerCupData.h"
#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "platform/engine/Engine.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace CareerModeEnums {
ZORVEX_ENUM(CareerStatus, std::int32_t, InRaces = 0, CompletedSeries = 1, FailedSeries = 2, CompletedFullCareer = 3)
} // namespace CareerModeEnums

class CareerModeManager : public KVDSingleton<CareerModeManager> {
public:
    using CareerStatus = CareerModeEnums::CareerStatus;

    static constexpr int RACE_COUNT_IN_SERIES = CareerCupData::RACE_COUNT_IN_SERIES;
    static constexpr std::string_view PLAYER_TAG = CareerCupData::PLAYER_TAG;
    static constexpr int NUMBER_OF_LAPS_PER_CAREER_RACE = 20;
    static constexpr std::string_view SUPER_LATE_CUP_DATA_KEY = "SuperLateCupDataKey";
    static constexpr std::string_view AMOD_CUP_DATA_KEY = "AModCupDataKey";
    static constexpr std::string_view CRATE_LATE_CUP_DATA_KEY = "CrateLateCupDataKey";
    static constexpr std::string_view BMOD_CUP_DATA_KEY = "BModCupDataKey";
    static constexpr std::string_view STREET_STOCK_CUP_DATA_KEY = "StreetStockCupDataKey";
    // How long a failed save waits before it is sent again.
    static constexpr float SAVE_RETRY_DELAY = GameConstants::TIME_TO_RETRY_PF_CALL;

    // One car of a race's standings.
    struct Finisher {
        std::string driverName;
        bool isPlayer = false;
    };

    // What the career needs of the screens, the race, the backend and analytics. The boot scene
    // and the online layer wire them; unset ones read as the super late model cup selected, no
    // internet, no login, no race and no first-time flow.
    struct Neighbours {
        std::function<GameConstants::CarTypes()> selectedCup; // CareerUI.CurrentCareerCupTypeSelected
        std::function<bool()> hasInternet;                    // ApplicationManager.HasInternet
        std::function<bool()> isInFTUE;                       // UIManager.IsInFTUE
        std::function<std::string(std::string_view)> translate;
        std::function<std::string(int)> formatPlacement;      // RaceHelpers.FormatPlayerPlacement (0 = "1st")
        std::function<std::vector<Finisher>()> raceStandings; // the race order, first place first
        std::function<void(const std::string& event, const nlohmann::json& parameters)> sendCustomEvent;
        std::function<bool()> isLoggedIn;                     // the backend client's login
        // The backend's per-player data update (public): key to text; exactly one callback runs.
        std::function<void(const std::map<std::string, std::string>& data, std::function<void()> onSuccess,
                           std::function<void(const std::string& error)> onError)>
            updateUserData;
    };

    Neighbours neighbours;
    CareerStatus CurrentCareerStatus = CareerStatus::InRaces;
    // Empty until the backend's per-player data has been merged.
    std::optional<CareerCupData> CareerData_AMod;
    std::optional<CareerCupData> CareerData_BMod;
    std::optional<CareerCupData> CareerData_CrateLate;
    std::optional<CareerCupData> CareerData_SuperLate;
    std::optional<CareerCupData> CareerData_StreetStock;
    // The time of day of the next career race.
    GameConstants::DayNight LastTimeOfDay = GameConstants::DayNight::Day;

    void Awake() override;
    void OnDestroy() override;

    // ---- The cups ----
    // The class's cup; nullptr while it is not loaded. A class outside the five gives the super
    // late model cup (with a warning).
    CareerCupData* GetCareerCupData(GameConstants::CarTypes carType);
    std::optional<CareerCupData>& CupSlot(GameConstants::CarTypes carType);
    CareerCupData* CurrentCareerCupDataInstance() { return GetCareerCupData(GetCurrentCarType()); }
    GameConstants::CarTypes GetCurrentCarType() const;
    bool AllCupsLoaded() const;
    bool CanRaceCareer() const;
    bool IsSaving() const { return _activeSaves > 0; }
    // A change of the class's cup that the backend has not confirmed yet.
    bool HasUnsavedChange(GameConstants::CarTypes carType) const { return _unsavedChange.contains(carType); }

    // ---- The series being played ----
    bool HasPlayerCompletedAllRaces();
    int CareerRaceTrackIndex();
    GameConstants::Tracks GetCurrentRaceTrack();
    static int GetCareerStageIndex(GameConstants::Tracks track);
    GameConstants::AIDifficulty GetCurrentAIDifficulty();
    GameConstants::CareerDifficultyLevel GetNextCareerCupDifficulty();
    GameConstants::DayNight GetNextTimeOfDay();
    static int GetMyRankingPosition(const CareerCupData& cup);
    std::vector<std::string> GetDriverRefsForCurrentSeries();

    // ---- Texts ----
    std::string GetPlayerRankingLocalisedText(GameConstants::CarTypes carType);
    std::string GetRacesRemainingLocalisedText(GameConstants::CarTypes carType);
    std::string GetCareerCupSeriesNameForCarType(GameConstants::CarTypes carType, GameConstants::CareerDifficultyLevel level) const;

    // ---- Progress ----
    // Scores the career main race just ended and moves the cup past the weekend.
    void UpdateResultsForRace();
    void GoToNextRace();
    void InitNextCupSeries();
    void ResetCurrentCareerCupProgressData(bool restartCupFromBegining, const std::string& reasonForRestartingCup);
    // Resets all five cups to Easy; false (nothing changed) unless logged in outside the first-time flow.
    bool ResetCareerModeData();

    // ---- Backend storage ----
    static std::string GetCurrentCareerCupDataKey(GameConstants::CarTypes carType);
    // The player's whole per-player data after a login: key to stored text.
    void ParseCareerPlayerData(const std::map<std::string, std::string>& data);
    // Writes the class's cup to the backend as it stands when the backend can take it; a failed
    // write is sent again until it is confirmed or a later change of the cup replaces it.
    engine::Coroutine SaveCareerCup(GameConstants::CarTypes carType, bool storeHandle = true);

private:
    engine::Routine SaveRoutine(GameConstants::CarTypes carType, int change);
    CareerCupData UpdateCareerCupData(const std::map<std::string, std::string>& data, std::string_view careerCupKey,
                                      GameConstants::CarTypes careerCarType);
    void SendEvent(std::string_view name, const nlohmann::json& parameters = nlohmann::json::object()) const;
    std::string Translate(std::string_view key) const;
    bool HasInternet() const { return neighbours.hasInternet && neighbours.hasInternet(); }
    bool IsLoggedIn() const { return neighbours.isLoggedIn && neighbours.isLoggedIn(); }

    std::optional<engine::Coroutine> _saveRoutine;
    int _activeSaves = 0;
    int _changes = 0;
    std::map<GameConstants::CarTypes, int> _unsavedChange;
    // The cups whose save request is on its way to the backend.
    std::set<GameConstants::CarTypes> _sending;
};
