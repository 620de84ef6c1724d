/*
 * Turns the live race order and the grid configuration into rows and texts for race screens,
 * keeping no state of its own. GetSubsetOfDriversToDisplay finds the player's index in the
 * statistics' order, lets SubsetPositions choose positions around it, and pairs each position with
 * its car. The grid lookup and the two formatters are independent of that path.
 */
#include "racescene/RaceHelpers.h"

#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "racescene/TrackManager.h"
#include "shell/ApplicationManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

int RaceHelpers::GetPlayerFinishPosition(const std::vector<engine::Ref<TavroCarControllerAI>>& raceDrivers)
{
    const PlayerAPI* player = PlayerAPI::Instance();
    for (std::size_t i = 0; i < raceDrivers.size(); ++i) {
        if (!raceDrivers[i] || !player) continue;
        // The list holds driver components while the player is a different component, so the two
        // are matched by the game object that carries both. Empty entries are skipped but still
        // count towards the index.
        if (&raceDrivers[i]->gameObject() == &player->gameObject()) return static_cast<int>(i);
    }
    engine::Log::Error("Player not found int list.");
    return 0;
}

// Picks either one block from the top or the leading three plus a window around the player. With
// 20 cars and a maximum of 8, player 5 gets 0 to 7, while player 10 gets 0, 1, 2 and 8 to 12, or 9
// to 11 in the narrow layout.
std::vector<int> RaceHelpers::SubsetPositions(int player, int count, int maxCount, bool narrowLayout)
{
    const int cap = std::min(maxCount, count);
    std::vector<int> positions;
    if (cap < maxCount || player < cap - 2) {
        for (int i = 0; i < cap; ++i) positions.push_back(i);
        return positions;
    }
    for (int i = 0; i < 3 && i < count; ++i) positions.push_back(i);
    int from = player - 2, to = player + 2;
    // At the tail the window slides forward instead of shrinking: the last of 20 cars gets 15 to
    // 19, or 17 to 19 when narrow.
    if (player == count - 1) {
        from = narrowLayout ? player - 2 : player - 4;
        to = player;
    } else if (player == count - 2) {
        from = narrowLayout ? player - 1 : player - 3;
        to = player + 1;
    } else if (narrowLayout) {
        from = player - 1;
        to = player + 1;
    }
    // A request below six rows would reach outside the list: such positions are left out.
    for (int i = std::max(from, 0); i <= std::min(to, count - 1); ++i) {
        // The window can overlap the leading three, and a position must not be listed twice.
        if (std::find(positions.begin(), positions.end(), i) == positions.end()) positions.push_back(i);
    }
    return positions;
}

std::vector<std::pair<int, TavroCarControllerAI*>> RaceHelpers::GetSubsetOfDriversToDisplay(int maxCountOfElementsToReturn)
{
    std::vector<std::pair<int, TavroCarControllerAI*>> subset;
    const TrackManager* track = TrackManager::Instance();
    if (!track || !track->TavroStatisticsInstance) return subset;
    const auto& order = track->TavroStatisticsInstance->OpponentsVar;
    const ApplicationManager* application = ApplicationManager::Instance();
    const bool narrow = application && application->IsIphoneXPlusSeries;
    const int player = GetPlayerFinishPosition(order);
    for (int position : SubsetPositions(player, static_cast<int>(order.size()), maxCountOfElementsToReturn, narrow)) {
        // The pointers are borrowed from the statistics' list, and an empty entry there gives a
        // null car.
        subset.emplace_back(position, order[static_cast<std::size_t>(position)].get());
    }
    return subset;
}

std::string RaceHelpers::GetDriverOnGridPos(int gridPosition)
{
    const ApplicationManager* application = ApplicationManager::Instance();
    const TavroLevelLoadVariables* settings =
        application && application->TavroLoader ? application->TavroLoader.get() : TavroLevelLoadVariables::Instance();
    if (settings) {
        for (const AICarsDrivers& driver : settings->carsDrivers) {
            if (driver.gridPosNumber != gridPosition) continue;
            // A name the roster does not know (the configuration's fallback name) is shown as it is.
            if (const auto record = GameConstants::GetDriverData(std::string_view(driver.driverName))) return record->RealName;
            return driver.driverName;
        }
    }
    // No computer driver claims the slot, so it is taken as the player's; without a preferences
    // manager the default settings supply the name.
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    return preferences ? preferences->Prefs.Settings.PlayerName : PlayerPreferences{}.Settings.PlayerName;
}

std::string RaceHelpers::FormatTime(float elapsedTime)
{
    // Single precision throughout, as the race clock runs.
    float t = elapsedTime - std::floor(elapsedTime / 3600.0f) * 3600.0f;
    // Holds whole minutes expressed in seconds, so 75.25 splits into 60, 15 and 0.25 and reads
    // "75.250".
    const float minutes = std::floor(t / 60.0f) * 60.0f;
    t = t - minutes;
    const float seconds = std::floor(t);
    const float fraction = t - seconds;
    std::string digits = "000";
    // Below this limit the general format switches to exponent notation, whose characters could
    // not be cut as decimals, so "000" stays.
    if (fraction >= 0.0001f) {
        // The fraction as the shortest general text of seven significant digits ("0.25",
        // "0.1239996"); the digits after "0." are cut to three.
        const std::string text = fmt::format("{:.7g}", static_cast<double>(fraction));
        if (text.size() == 3) {
            digits = fmt::format("{0}00", text[2]);
        } else if (text.size() == 4) {
            digits = fmt::format("{0}{1}0", text[2], text[3]);
        } else if (text.size() > 4) {
            digits = text.substr(2, 3);
        }
    }
    return fmt::format("{0:.0f}.{1}", static_cast<double>(minutes + seconds), digits);
}

std::string RaceHelpers::FormatPlayerPlacement(int playerPlacement)
{
    // Placements count from zero, as GetPlayerFinishPosition returns them: index 3 reads "4th".
    switch (playerPlacement) {
    case 0: return "1st";
    case 1: return "2nd";
    case 2: return "3rd";
    default: return fmt::format("{0}th", playerPlacement + 1);
    }
}
