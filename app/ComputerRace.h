#pragma once

// The race configuration that the race commands hand to a track scene in place of the menus:
// the player's slot is a demonstration car driven by the computer, and the other drivers are
// drawn from the rosters by the shared random generator (so by the seed).

#include "foundation/DriversSettings.h"
#include "foundation/GameConstants.h"
#include "race/TavroLevelLoadVariables.h"

#include <string>

namespace app {

struct ComputerRaceField {
    GameConstants::Tracks track = GameConstants::Tracks::RichmondRaceway;
    GameConstants::CarTypes car = GameConstants::CarTypes::SuperLateModel;
    GameConstants::AIDifficulty difficulty = GameConstants::AIDifficulty::Easy;
    int ai = 19;
    int laps = 5;
    TavroLevelLoadVariables::RaceStartType start = TavroLevelLoadVariables::RaceStartType::Standing;
    bool packageCars = false; // the racing package's own cars instead of the game's
};

// The shipped balance table's settings for the field; the defaults, with a warning, when the
// table cannot be read.
DriversSettings ShippedDriverSettings(const ComputerRaceField& field);

void ConfigureComputerRace(TavroLevelLoadVariables& settings, const ComputerRaceField& field);

} // namespace app
