/*
 * Builds the zeroed starting lists of a play record and turns a record into JSON text and back,
 * with a failed parse leaving the caller's record untouched.
 */
#include "foundation/PlayerStatistics.h"

std::vector<PlayerStatistics::TrackCarPlayedData> PlayerStatistics::DefaultPlayedGames()
{
    // Tracks run in the outer loop, so with three classes the second track's entries would start
    // at index 3. The backend merge tries the same index first, so two lists built here match
    // without a search.
    std::vector<TrackCarPlayedData> played;
    played.reserve(zorvex::EnumCount<GameConstants::Tracks>() * zorvex::EnumCount<GameConstants::CarTypes>());
    for (const auto& track : zorvex::EnumMembers<GameConstants::Tracks>()) {
        for (const auto& car : zorvex::EnumMembers<GameConstants::CarTypes>()) {
            played.emplace_back(track.value, car.value);
        }
    }
    return played;
}

std::vector<PlayerStatistics::DriversPlayedCountData> PlayerStatistics::DefaultDriversUsed()
{
    std::vector<DriversPlayedCountData> drivers;
    drivers.reserve(zorvex::EnumCount<GameConstants::Driver>());
    for (const auto& driver : zorvex::EnumMembers<GameConstants::Driver>()) {
        drivers.push_back({driver.value, 0});
    }
    return drivers;
}

namespace PlayerStatisticsExtension {

std::string Serialize(const PlayerStatistics& stats)
{
    return storage::JsonWriter::Write(stats);
}

storage::ReadReport Deserialize(PlayerStatistics& stats, std::string_view json)
{
    // Reading straight into `stats` could leave it half changed when the text is broken, so the
    // parts move over only after the parse has succeeded.
    PlayerStatistics parsed;
    storage::ReadReport report = storage::JsonReader::Read(json, parsed);
    if (!report.parsed) {
        return report;
    }
    stats.PlayedGames = std::move(parsed.PlayedGames);
    stats.DriversUsed = std::move(parsed.DriversUsed);
    stats.MinutesPlayed = parsed.MinutesPlayed;
    stats.CurrentPlayerExp = parsed.CurrentPlayerExp;
    return report;
}

} // namespace PlayerStatisticsExtension
