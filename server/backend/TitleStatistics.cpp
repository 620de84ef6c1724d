/*
 * Builds the names of the statistics the title accepts and answers which range and aggregation
 * belong to a name. The names are every pairing of track and car class plus the rank name, 13 * 5
 * + 1 = 66. The lookup derives its sorted table from that same list, so the two stay in step.
 */
#include "server/backend/TitleStatistics.h"

#include <fmt/format.h>

#include <algorithm>

namespace server {

namespace {

constexpr std::int64_t INT_MAX_VALUE = 2147483647;
// 214.7 s: 2147483647 - 2147000000 = 483647 is the smallest value a valid lap can give.
constexpr std::int64_t LONGEST_LAP_TICKS = 2147000000;

} // namespace

const std::vector<std::string_view>& TitleTracks()
{
    static const std::vector<std::string_view> tracks = {
        "CushinPushin",   "ZVM",          "ElbowsUp",      "Floodplains",    "TheClip",
        "DownUnderSpeedway", "AtomicSpeedway", "KentuckyLakeSpeedway", "SlideJobCity", "SniperSpeedway",
        "Brownstown",     "RichmondRaceway", "FairburySpeedway"};
    return tracks;
}

const std::vector<std::string_view>& TitleCarClasses()
{
    static const std::vector<std::string_view> classes = {"SuperLateModel", "AMod", "CrateLateModel", "BMod",
                                                          "StreetStock"};
    return classes;
}

std::vector<std::string> AllStatisticNames()
{
    std::vector<std::string> names;
    for (std::string_view track : TitleTracks()) {
        for (std::string_view car : TitleCarClasses()) names.push_back(fmt::format("{0}_{1}_BestLapTime", track, car));
    }
    names.emplace_back(RANK_STATISTIC);
    return names;
}

std::optional<StatisticRule> FindStatisticRule(std::string_view name)
{
    // Tested first, as the rank name is left out of the table searched below.
    if (name == RANK_STATISTIC) return StatisticRule{StatisticRule::Aggregation::Sum, -1, 3};
    static const std::vector<std::string> bestLaps = [] {
        std::vector<std::string> names = AllStatisticNames();
        // Drops the rank name, which AllStatisticNames puts last. This must precede the sort,
        // which would move that name.
        names.pop_back();
        std::sort(names.begin(), names.end());
        return names;
    }();
    // A 20 s lap is 200000000 units and is pushed as 1947483647, so a faster lap gives a larger
    // number.
    if (std::binary_search(bestLaps.begin(), bestLaps.end(), name)) {
        // A lap just above 0 s gives INT_MAX_VALUE - 1; one just below 214.7 s gives 483648.
        return StatisticRule{StatisticRule::Aggregation::Max, INT_MAX_VALUE - LONGEST_LAP_TICKS + 1, INT_MAX_VALUE - 1};
    }
    return std::nullopt;
}

} // namespace server
