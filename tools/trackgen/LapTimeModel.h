#pragma once

// A rough computer lap: each waypoint's speed is what the class can hold on that waypoint's
// curve radius (lateral grip) capped by its top speed, then limited by how fast the car can
// accelerate out of and brake into the slow parts. Used only to size the tracks.

#include "race/TrackData.h"
#include "tools/trackgen/TrackShapes.h"

namespace trackgen {

float EstimateLapTime(const TrackData& track, const CarClassModel& car, float gravity);

} // namespace trackgen
