#pragma once

// The measured handling of the racing package's cars on flat ground of the track surface, like
// the game cars' `vehiclecal`: top speed, 0-100 km/h, braking from 30 m/s, steady lateral
// acceleration on a 40 m radius, and whether the car is upright after 60 s of seeded random
// inputs. Each measurement runs on a fresh engine (it resets the engine).

#include "foundation/GameConstants.h"

#include <cstdint>
#include <iosfwd>
#include <string>

struct PackageCalibration {
    std::string name;
    float topSpeed = 0.0f;       // m/s
    float zeroToHundred = -1.0f; // s; negative when never reached
    float brakingG = 0.0f;
    float lateralG = 0.0f;
    bool survivedRandomInputs = false;
};

PackageCalibration CalibratePackageCar(GameConstants::CarTypes car, std::uint32_t seed = 1);

// `zorvex vehiclecal --vehicle package`: the table of the five classes; 0 when every car came
// through the random-input run.
int RunPackageCalibration(std::ostream& out, std::uint32_t seed = 1);
