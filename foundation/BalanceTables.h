#pragma once

// The two balance tables that tune the computer drivers, as ImportSpreadSheetDataManager keeps
// them: the driver-settings slots (one DriversSettings per track, car class and difficulty) and
// the time-trial lap ranges (per car class and track, one range per difficulty). Both are read
// from comma-separated text: the shipped assets at start, the backend's copies later.

#include "foundation/DriversSettings.h"
#include "foundation/GameConstants.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class BalanceTables {
public:
    static constexpr int SLOT_COUNT =
        GameConstants::AIDIFFICULTY_LENGTH * GameConstants::CARTYPES_LENGTH * GameConstants::TRACKS_LENGTH;
    static constexpr int BOUND_MULTIPLIER = 1000000;

    // Shortest (first) and longest (second) lap in seconds, by difficulty.
    using LapRange = std::pair<float, float>;
    using TimeTrialTimes = std::map<std::string, std::map<GameConstants::AIDifficulty, LapRange>>;

    BalanceTables();

    // Reads a driver-settings table into the slots; cells it lacks keep their values.
    // Returns the number of slots (for the import's log line).
    int ParseAIData(std::string_view text);
    // Replaces the time-trial map with the table's rows; returns the number of keys.
    int ParseTimeTrialData(std::string_view text);
    // Stores one cell of field `field` for slot column - 1; a cell that does not parse logs the
    // import error with its column and row and leaves the slot as it was.
    void ConvertAIValue(DriversSettings& record, std::string_view field, std::string_view cell, int column,
                        int row);

    // The slot's record itself (a caller that changes it changes the table).
    DriversSettings& GetDriverSettings(GameConstants::Tracks track, GameConstants::CarTypes carType,
                                       GameConstants::AIDifficulty aiLevel);
    static int Slot(GameConstants::Tracks track, GameConstants::CarTypes carType, GameConstants::AIDifficulty aiLevel);

    // Spreadsheet column letters of a 0-based column index: 0 "A", 25 "Z", 26 "AA".
    static std::string GetColumnName(int index);

    // "{car}_{track}", as the time-trial rows are keyed.
    static std::string TimeTrialKey(std::string_view car, std::string_view track);
    const TimeTrialTimes& CachedTimeTrialTimes() const { return _cachedTimeTrialTimes; }

    // A computer time-trial lap for the car, track and difficulty: drawn from [shortest, longest)
    // in millionths of a second with nextRandom(low, high), which returns an integer in [low, high).
    // A missing key or difficulty, or a range with a time of 0 or less (an unparsable cell) or
    // past 2000 s, logs a warning and uses 1.25 to 1.35 times the track's minimum lap time; a
    // reversed range logs a warning and is read the right way round.
    float DrawLapTime(GameConstants::CarTypes car, GameConstants::Tracks track, GameConstants::AIDifficulty difficulty,
                      const std::function<int(int, int)>& nextRandom) const;
    // The range DrawLapTime draws from, after those fallbacks.
    LapRange LapTimeRange(GameConstants::CarTypes car, GameConstants::Tracks track,
                          GameConstants::AIDifficulty difficulty) const;

private:
    std::array<DriversSettings, SLOT_COUNT> _cachedAISettings{};
    TimeTrialTimes _cachedTimeTrialTimes;
};

// The member of E whose name matches the text without regard to case.
template <zorvex::ReflectedEnum E>
std::optional<E> ParseEnum(std::string_view value)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& member : zorvex::EnumMembers<E>()) {
        if (member.name.size() == value.size() &&
            std::equal(member.name.begin(), member.name.end(), value.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); })) {
            return member.value;
        }
    }
    return std::nullopt;
}
