#pragma once

// One career cup: the series of 26 race weekends of a car class at one level, with every
// participant's points. Stored whole as JSON in the backend's per-player data (one key per class).

#include "foundation/GameConstants.h"
#include "foundation/StoredEnums.h"
#include "platform/storage/JsonRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CareerCupData {
public:
    using Scores = nlohmann::ordered_map<std::string, std::int32_t>;
    using Standing = std::pair<std::string, std::int32_t>;

    static constexpr std::string_view PLAYER_TAG = "(Player)";
    static constexpr int RACE_COUNT_IN_SERIES = 26;

    std::int32_t RaceIndex = 0;
    std::int32_t NumberOfTimesCompleted = 0;
    bool ShouldOverwriteFromServer = false;
    bool HasMigratedDataFromServer = false;
    // Points by participant: the player under "(Player)" first, then the drivers by RealName, in
    // the order they were entered (rankings keep that order between equal points).
    Scores CareerCupDriversAndScore;
    GameConstants::CareerDifficultyLevel DifficultyLevel = GameConstants::CareerDifficultyLevel::None;

    CareerCupData() = default;
    CareerCupData(const CareerCupData&) = default;
    CareerCupData(CareerCupData&&) = default;
    CareerCupData& operator=(CareerCupData&&) = default;
    // The ordered map cannot assign its entries in place (their keys are const): copy, then move.
    CareerCupData& operator=(const CareerCupData& other)
    {
        CareerCupData copy(other);
        return *this = std::move(copy);
    }

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("RaceIndex", self.RaceIndex);
        v("NumberOfTimesCompleted", self.NumberOfTimesCompleted);
        v("ShouldOverwriteFromServer", self.ShouldOverwriteFromServer);
        v("HasMigratedDataFromServer", self.HasMigratedDataFromServer);
        v("CareerCupDriversAndScore", self.CareerCupDriversAndScore);
        v("DifficultyLevel", self.DifficultyLevel);
    }

    // Starts a fresh series of the class at the level: no weekend run, the player and the
    // level's drivers at 0 points. The completion count and the two flags stay.
    void InitCup(GameConstants::CarTypes carType, GameConstants::CareerDifficultyLevel level);
    // The career drivers of the class and level; the Completed series runs against the Easy list
    // (the same drivers); anything else logs an error and gives the street stock list.
    static std::vector<GameConstants::Driver> GetDriversForSeries(GameConstants::CarTypes carType,
                                                                  GameConstants::CareerDifficultyLevel level);
    // Adds the points of one race: participant names, first place first.
    void UpdateResults(const std::vector<std::string>& driverPositions);
    // True when the player can no longer catch the leader with a win in every weekend left.
    bool CheckPossiblityToWinCup() const;
    // The participants by points, highest first; equal points keep the map's order.
    std::vector<Standing> SortedStandings() const;

    // For logs only.
    std::string ToString() const;
};

namespace CareerCupDataExtension {
std::string SerializeToJson(const CareerCupData& cup);
// The cup read from its stored text; nothing when the text holds no cup record.
std::optional<CareerCupData> DeserializeFromJson(std::string_view json);
} // namespace CareerCupDataExtension
