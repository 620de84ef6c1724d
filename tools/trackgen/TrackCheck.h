#pragma once

// The invariants every shipped track must meet, beyond what loading a file already refuses.

#include "race/TrackData.h"

#include <string>

namespace trackgen {

struct TrackReport {
    std::string summary; // length, waypoints, radius range, banking range, grid slots
    std::string problem; // empty when every invariant holds
};

TrackReport CheckTrack(const TrackData& track);

} // namespace trackgen
