/*
 * Turns enumeration values into localisation terms by using the value itself as an index into a
 * fixed table. Each overload owns its table and hands it to the shared Term lookup, which does the
 * range check. Nothing ties a table to its enumeration except position, so inserting or reordering
 * members means changing the table in the same way. The returned views point at string literals
 * and stay valid for the whole run.
 */
#include "foundation/DescriptionTerms.h"

#include <array>
#include <cstddef>

namespace {

// The term of the member whose value is the index, or the empty term.
template <std::size_t N, typename E>
std::string_view Term(const std::array<std::string_view, N>& terms, E value)
{
    // A negative value would wrap to a huge unsigned index, so the single comparison with N
    // rejects values below the range as well as above it.
    const auto index = static_cast<std::size_t>(value);
    return index < N ? terms[index] : std::string_view{};
}

} // namespace

std::string_view DescriptionTerm(GameConstants::CarTypes value)
{
    static constexpr std::array<std::string_view, 5> terms = {"SuperLateCarKey", "AModCarKey", "CrateLateCarKey",
                                                              "BModCarKey", "StreetStockCarKey"};
    return Term(terms, value);
}

// With 13 entries, value 12 gives the Fairbury term and value 13 gives the empty term.
std::string_view DescriptionTerm(GameConstants::Tracks value)
{
    // An array with fewer strings than its declared size still compiles and leaves empty terms at
    // the end, so the size and the list have to grow together.
    static constexpr std::array<std::string_view, 13> terms = {
        "CushinPushinTrackNameKey",      "ZVMTrackNameKey",          "ElbowsUpTrackNameKey",
        "FloodplainsTrackNameKey",       "TheClipTrackNameKey",      "DownUnderSpeedwayTrackNameKey",
        "AtomicSpeedwayTrackNameKey",    "KentuckyLakeSpeedwayTrackNameKey", "SlideJobCityTrackNameKey",
        "SniperSpeedwayTrackNameKey",    "BrownstownTrackNameKey",   "RichmondRacewayTrackNameKey",
        "FairburySpeedwayTrackNameKey"};
    return Term(terms, value);
}

std::string_view DescriptionTerm(GameConstants::AIDifficulty value)
{
    static constexpr std::array<std::string_view, 4> terms = {"EasyDifficultyKey", "MediumDifficultyKey",
                                                              "HardDifficultyKey", "InsaneDifficultyKey"};
    return Term(terms, value);
}

std::string_view DescriptionTerm(GameConstants::SingleRaceMode value)
{
    static constexpr std::array<std::string_view, 2> terms = {"SingleRaceNormalModeKey", "SingleRaceWeekendModeKey"};
    return Term(terms, value);
}

std::string_view DescriptionTerm(GameConstants::MultplayerMode value)
{
    static constexpr std::array<std::string_view, 2> terms = {"MultiplayerSingleRaceModeKey", "MultiplayerFullEventModeKey"};
    return Term(terms, value);
}

std::string_view DescriptionTerm(GameConstants::DayNight value)
{
    // In the order of the members' values: Day 0, Night 1, SunSet 2.
    static constexpr std::array<std::string_view, 3> terms = {"DayKey", "NightKey", "SunsetKey"};
    return Term(terms, value);
}

std::string_view DescriptionTerm(GameConstants::RaceType value)
{
    static constexpr std::array<std::string_view, 4> terms = {"HotLapTitleKey", "SingleRaceTitleKey", "MultiplayerTitleKey",
                                                              "CareerTitleKey"};
    return Term(terms, value);
}

// Value 0 has an empty entry that keeps the later phases at their own indices; a caller can't tell
// it from a value outside the table.
std::string_view DescriptionTerm(GameConstants::RaceWeekendPhase value)
{
    static constexpr std::array<std::string_view, 4> terms = {"", "TimeTrialKey", "HeatRaceKey", "MainRaceKey"};
    return Term(terms, value);
}
