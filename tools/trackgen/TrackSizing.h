#pragma once

// Finds the scale at which a layout's estimated computer laps sit at the target multiple of
// the track's minimum lap times (taken across the five car classes).

#include "tools/trackgen/TrackBuilder.h"

namespace trackgen {

struct SizedTrack {
    BuiltTrack built;
    float scale = 1.0f;
    float lowestRatio = 0.0f;  // smallest lap / minimum lap time over the classes
    float highestRatio = 0.0f; // largest
};

// Lap / minimum lap time for the fastest and the slowest fitting class.
void LapRatios(const TrackData& track, GameConstants::Tracks id, const GeneratorParameters& parameters,
               float& lowest, float& highest);

SizedTrack SizeTrack(const TrackShape& shape, const GeneratorParameters& parameters);

} // namespace trackgen
