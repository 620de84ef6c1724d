/*
 * Fills, scores and ranks the points table of one career cup, and turns the cup into JSON and
 * back. InitCup enters the player and the drivers of the level at 0 points; UpdateResults later
 * finds those entries by name and adds the points of a race. SortedStandings ranks a copy of the
 * table, and CheckPossiblityToWinCup compares that ranking with the weekends left. The order of
 * entry in the map matters, as it decides between equal points. Scoring does not advance
 * RaceIndex: the caller does that after UpdateResults.
 */
#include "foundation/CareerCupData.h"

#include "foundation/CareerConstants.h"
#include "foundation/DriverRoster.h"

#include <fmt/format.h>

#include <algorithm>

using GameConstants::CareerDifficultyLevel;
using GameConstants::CarTypes;
using GameConstants::Driver;

namespace {

std::string Name(auto value) { return KVD::Util::Helpers::EnumHelpers::Description(value); }

// Gives a vector whatever the length of the array, so driver lists of different sizes can be
// returned from the same function.
template <std::size_t N>
std::vector<Driver> List(const std::array<Driver, N>& drivers)
{
    return {drivers.begin(), drivers.end()};
}

} // namespace

void CareerCupData::InitCup(CarTypes carType, CareerDifficultyLevel level)
{
    // Logged before anything is cleared, because ToString reads the old table and the old
    // DifficultyLevel, while the level named in front of it is the requested one. A cup that was
    // only just created has no entries and takes the other branch.
    if (!CareerCupDriversAndScore.empty()) {
        engine::Log::Warning("{0} Cup data BEFORE reset: RaceIndex: {1} Difficulty: {2} Standings: {3}", Name(carType), RaceIndex,
                             Name(level), ToString());
    } else {
        engine::Log::Warning("{0} Cup data not found!", Name(carType));
    }
    RaceIndex = 0;
    DifficultyLevel = level;
    CareerCupDriversAndScore.clear();
    // The player goes in before the drivers. With everyone on equal points the stable sort then
    // ranks the player first, and CheckPossiblityToWinCup relies on the same order for ties at the
    // top.
    CareerCupDriversAndScore.emplace(std::string(PLAYER_TAG), 0);
    for (Driver driver : GetDriversForSeries(carType, level)) {
        // A driver without a registered record is left out (its lookup has logged the error).
        const auto record = GameConstants::GetDriverData(driver);
        if (!record) continue;
        // The map is keyed by RealName, so two roster entries with the same RealName share one
        // row. The second is skipped with a warning and the field is one participant smaller.
        if (CareerCupDriversAndScore.find(record->RealName) != CareerCupDriversAndScore.end()) {
            engine::Log::Warning("Driver {0} already in career list.", record->RealName);
            continue;
        }
        CareerCupDriversAndScore.emplace(record->RealName, 0);
    }
    engine::Log::Warning("{0} Cup data AFTER reset: RaceIndex: {1} Difficulty: {2} Standings: {3}", Name(carType), RaceIndex,
                         Name(level), ToString());
}

std::vector<Driver> CareerCupData::GetDriversForSeries(CarTypes carType, CareerDifficultyLevel level)
{
    using L = CareerDifficultyLevel;
    // The parameters are generic because each list is an array with its own length; List brings
    // them to one return type.
    const auto byLevel = [level](const auto& easy, const auto& medium, const auto& hard, const auto& insane) {
        switch (level) {
        case L::Easy: return List(easy);
        case L::Medium: return List(medium);
        case L::Hard: return List(hard);
        case L::Insane: return List(insane);
        // Only Completed gets here, since the check on known below keeps None and unlisted values
        // from reaching this lambda.
        default: return List(easy);
        }
    };
    const bool known = level == L::Easy || level == L::Medium || level == L::Hard || level == L::Insane || level == L::Completed;
    if (known) {
        if (level == L::Completed) engine::Log::Message("Won all cups from series: {0} - {1}", Name(carType), Name(level));
        switch (carType) {
        case CarTypes::StreetStock:
            return byLevel(GameConstants::StreetStockEasyDrivers, GameConstants::StreetStockMediumDrivers,
                           GameConstants::StreetStockHardDrivers, GameConstants::StreetStockInsaneDrivers);
        case CarTypes::AMod:
            return byLevel(GameConstants::AModEasyDrivers, GameConstants::AModMediumDrivers, GameConstants::AModHardDrivers,
                           GameConstants::AModInsaneDrivers);
        case CarTypes::BMod:
            return byLevel(GameConstants::BModEasyDrivers, GameConstants::BModMediumDrivers, GameConstants::BModHardDrivers,
                           GameConstants::BModInsaneDrivers);
        case CarTypes::CrateLateModel:
            return byLevel(GameConstants::CrateLateModelEasyDrivers, GameConstants::CrateLateModelMediumDrivers,
                           GameConstants::CrateLateModelHardDrivers, GameConstants::CrateLateModelInsaneDrivers);
        case CarTypes::SuperLateModel:
            return byLevel(GameConstants::SuperLateModelEasyDrivers, GameConstants::SuperLateModelMediumDrivers,
                           GameConstants::SuperLateModelHardDrivers, GameConstants::SuperLateModelInsaneDrivers);
        }
    }
    // Reached with an unlisted level, or with a class that matches no case of the switch above.
    engine::Log::Error("Failed getting drivers for series {0} - {1}", Name(carType), Name(level));
    return List(GameConstants::StreetStockEasyDrivers);
}

// Names must be the keys InitCup entered: the player tag for the player, RealName for a driver.
// The index is the 0-based place, so the first name gets 20 points, the second 18, and the
// twentieth and any later one 0.
void CareerCupData::UpdateResults(const std::vector<std::string>& driverPositions)
{
    for (std::size_t i = 0; i < driverPositions.size(); ++i) {
        const int points = GameConstants::CareerPointsForPlace(i);
        const std::string& name = driverPositions[i];
        if (auto found = CareerCupDriversAndScore.find(name); found != CareerCupDriversAndScore.end()) {
            found->second += points;
            engine::Log::Message("{0}: Career points for {1} = {2}", i, name, points);
        } else {
            // An unknown name is added behind the existing entries with just the points of this
            // race, and takes part in the standings from then on.
            CareerCupDriversAndScore[name] = points;
            engine::Log::Error("Career points. This should not happen as you should be racing with the same drivers.  Driver {0} - "
                               "Current score: {1}",
                               name, points);
        }
    }
}

std::vector<CareerCupData::Standing> CareerCupData::SortedStandings() const
{
    // Sorts a copy, as the map's keys are const and its order of entry has to survive for later
    // ties. The sort must be stable to carry that order over to equal points.
    std::vector<Standing> standings(CareerCupDriversAndScore.begin(), CareerCupDriversAndScore.end());
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) { return a.second > b.second; });
    return standings;
}

bool CareerCupData::CheckPossiblityToWinCup() const
{
    // The leader is the first of the standings the career screen lists. Looking at the entry
    // rather than at the name it shows keeps a player who shares a driver's name the player.
    const std::vector<Standing> standings = SortedStandings();
    if (standings.empty()) return false;
    const auto player = CareerCupDriversAndScore.find(std::string(PLAYER_TAG));
    const int playerPoints = player == CareerCupDriversAndScore.end() ? 0 : player->second;
    const Standing& leader = standings.front();
    if (leader.first == PLAYER_TAG) {
        engine::Log::Message("Ignore player is in the lead by {0} points", playerPoints);
        return false;
    }
    // Clamped at 0 so that an index past the end of the series cannot take points away from the
    // player.
    const int weekendsLeft = std::max(0, RACE_COUNT_IN_SERIES - RaceIndex);
    // The best case for the player against the leader's present points. With RaceIndex 23 there
    // are 3 weekends left, so 400 points can become 400 + 20 * 3 = 460. A leader at 461 is out of
    // reach, but one at 460 is not, because the comparison is strict and the player's earlier
    // entry wins the tie.
    const int bestFinal = playerPoints + GameConstants::CAREER_POINTS_FOR_POSITION[0] * weekendsLeft;
    if (bestFinal < leader.second) {
        engine::Log::Warning("Impossible to win cup. Player Final Points: {0} Lead Driver Points {1}", bestFinal, leader.second);
        return true;
    }
    return false;
}

std::string CareerCupData::ToString() const
{
    std::string text = fmt::format("Series Id: {0}\n", Name(DifficultyLevel));
    // Lists the entries in map order, not by rank.
    for (const auto& [name, points] : CareerCupDriversAndScore) text += fmt::format("\n Driver: {0} - Score: {1}.", name, points);
    return text;
}

namespace CareerCupDataExtension {

std::string SerializeToJson(const CareerCupData& cup) { return storage::JsonWriter::Write(cup); }

std::optional<CareerCupData> DeserializeFromJson(std::string_view json)
{
    CareerCupData cup;
    const storage::ReadReport report = storage::JsonReader::Read(json, cup);
    // A failed parse gives nothing rather than a default cup, so the caller can tell unreadable
    // text from a cup at its start.
    if (!report.parsed) return std::nullopt;
    return cup;
}

} // namespace CareerCupDataExtension
