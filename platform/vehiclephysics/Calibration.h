#pragma once

#include "platform/vehiclephysics/VehicleTuning.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace vehiclephysics {

// Measured handling of one car class on flat dirt.
struct CalibrationResult {
    std::string name;
    float topSpeed = 0.0f;         // m/s
    float zeroToHundred = 0.0f;    // s to 100 km/h; negative when never reached
    float brakingG = 0.0f;         // mean deceleration from 30 m/s to rest, in g
    float lateralG = 0.0f;         // steady cornering on a 40 m radius, in g
    float slideHeld = 0.0f;        // s a power slide of 10 to 45 degrees was held (at most 20)
    float slideSpeed = 0.0f;       // m/s, mean speed while it was held
    float ovalLap = 0.0f;          // s for a flying lap of the calibration oval
    float ovalWorstOffset = 0.0f;  // m, furthest from the centreline over that lap
    bool survivedRandomInputs = false; // upright and finite after 60 s of random inputs
};

CalibrationResult CalibrateVehicle(const VehicleTuning& tuning, std::uint32_t seed = 1);
std::vector<CalibrationResult> CalibrateCarClasses(std::uint32_t seed = 1);
std::string FormatCalibrationTable(const std::vector<CalibrationResult>& results);

// The `vehiclecal` command: calibrates the five classes and prints the table; 0 when
// every class came through the random-input run.
int RunVehicleCalibration(std::ostream& out, std::uint32_t seed = 1);

} // namespace vehiclephysics
