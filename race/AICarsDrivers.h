#pragma once

// One computer driver of the race configuration: which car template it drives, who it is, its
// number, grid slot and settings. The race launch fills the list; grid placement and the
// in-race grid display read it.

#include "foundation/DriversSettings.h"
#include "platform/math/Color.h"

#include <string>

class AICarsDrivers {
public:
    std::string car;        // car template name: the car class member name followed by "AI"
    std::string driverName; // a GameConstants::Driver member name
    std::string carNumber;
    bool randomCarNumber = false;
    engine::Color carColor = engine::Color::white;
    int gridPosNumber = 0; // grid slot, 0 = pole
    bool useOwnSettings = false;
    bool showSettings = false;
    DriversSettings driverSettings;
};
