#pragma once

#include "tools/soundgen/Synth.h"

#include <string>
#include <vector>

namespace soundgen {

struct CarLayerClip {
    std::string name; // "Car/Wind"
    bool loops;       // one second, seamless; otherwise played once
    Signal signal;
};

// The layers of the racing package's car sound: named clips for the wind, surfaces, skid and
// brakes (loops) and for the gear change, tyre bumps, engine start and crashes (one-shots).
std::vector<CarLayerClip> CarLayerClips();

} // namespace soundgen
