#pragma once

#include "foundation/GameConstants.h"
#include "tools/soundgen/Synth.h"

namespace soundgen {

// Every engine loop is the sound of its engine at this speed, so a car's audio plays it at
// pitch = rpm / kEngineLoopRpm.
inline constexpr double kEngineLoopRpm = 3000.0;

// One second of steady engine sound for the car class: whole cycles of every component, so
// it loops without a seam.
Signal EngineLoop(GameConstants::CarTypes car);

// A short rev: the engine sound sweeping from one speed to another (not a loop).
Signal EngineRev(int cylinders, double fromRpm, double toRpm, double seconds, std::uint32_t seed);

} // namespace soundgen
