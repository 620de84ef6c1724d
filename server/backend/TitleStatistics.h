#pragma once

// The statistics this title keeps, and how the service aggregates each. Only these names are
// accepted; anything else is refused, so a client cannot fill the database with names of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct StatisticRule {
    enum class Aggregation { Max, Sum };
    Aggregation aggregation;
    // A pushed value must lie within [minValue, maxValue] (for a sum: the change).
    std::int64_t minValue;
    std::int64_t maxValue;
};

// The thirteen tracks and five car classes of the game, by member name (a test checks them
// against the game's enumerations).
const std::vector<std::string_view>& TitleTracks();
const std::vector<std::string_view>& TitleCarClasses();

inline constexpr std::string_view RANK_STATISTIC = "MPRankLeaderboard2";

// Best laps "{track}_{class}_BestLapTime" keep the largest value: 2147483647 minus the lap in
// units of 100 ns, for laps strictly between 0 and 214.7 s (beyond, the game's integer
// conversion overflows). The rank points keep the sum of changes of -1 to 3.
std::optional<StatisticRule> FindStatisticRule(std::string_view name);
std::vector<std::string> AllStatisticNames();

} // namespace server
