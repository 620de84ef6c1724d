#pragma once

// Turns a layout at a given scale into a complete, pre-processed track.

#include "race/TrackData.h"
#include "tools/trackgen/TrackShapes.h"

#include <string>

namespace trackgen {

struct BuiltTrack {
    TrackData data;
    float length = 0.0f; // metres along the racing line, closing hop included
    std::string error;   // set when the layout does not close
};

BuiltTrack BuildTrack(const TrackShape& shape, float scale, const GeneratorParameters& parameters);

// Smallest scale at which the inner limit and the pit lane still fit inside every turn.
float MinimumScale(const TrackShape& shape);

} // namespace trackgen
