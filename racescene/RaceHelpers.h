#pragma once

// Stateless operations the race-facing screens share: the player's index in the race order,
// the drivers the in-race list shows, the driver on a grid slot, and the texts of a time and
// of a placement.

#include "platform/engine/Engine.h"

#include <string>
#include <utility>
#include <vector>

class TavroCarControllerAI;

class RaceHelpers {
public:
    // The 0-based index of the local player's car in the list; 0 (with a logged error) when it
    // is not there.
    static int GetPlayerFinishPosition(const std::vector<engine::Ref<TavroCarControllerAI>>& raceDrivers);
    // The cars the in-race position list shows, in the order it shows them: 0-based race
    // position and car.
    static std::vector<std::pair<int, TavroCarControllerAI*>> GetSubsetOfDriversToDisplay(int maxCountOfElementsToReturn);
    // The race positions of that subset for a player at index player of count cars.
    static std::vector<int> SubsetPositions(int player, int count, int maxCountOfElementsToReturn, bool narrowLayout);
    // The display name of the driver who starts from that slot: a computer driver's full name
    // (the entry's own name when the roster has no record of it), else the player's name.
    static std::string GetDriverOnGridPos(int gridPosition);
    // Whole seconds within the hour, a point and three digits of thousandths, cut not rounded.
    static std::string FormatTime(float elapsedTime);
    // "1st", "2nd", "3rd", then "{n}th" for the 0-based placement n - 1.
    static std::string FormatPlayerPlacement(int playerPlacement);
};
