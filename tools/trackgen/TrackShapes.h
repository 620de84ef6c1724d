#pragma once

// The thirteen track layouts and the car-class model the generator sizes them with.
//
// A layout is the convex hull of a few turn circles, driven anticlockwise seen from above (left
// turns). The tangent from circle 0 to circle 1 starts the front stretch. Positions and radii
// are in "layout units"; the generator scales them until the estimated computer lap matches
// the track's target lap time, so the shape stays fixed while the size is tuned.

#include "foundation/GameConstants.h"

#include <array>
#include <string_view>
#include <vector>

namespace trackgen {

struct TurnCircle {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 1.0f;
    float bankDegrees = 0.0f;
};

struct TrackShape {
    GameConstants::Tracks track{};
    std::string_view kind;           // "oval", "egg", "D-shape", "tri-oval", "paperclip"
    std::vector<TurnCircle> circles; // anticlockwise
    float width = 16.0f;             // metres, not scaled
    int startPiece = 0;              // piece holding the start line (0 = first straight)
    float startFraction = 0.5f;      // where along that piece
    int crestPiece = -1;             // piece carrying a gentle crest, -1 for none
    float crestHeight = 0.0f;        // metres
    float pitGap = 5.0f;             // metres between the left limit and the pit lane
    float lineOffset = 0.0f;         // metres from the middle of the track to the racing line, left negative
    float lapRatio = 0.0f;           // target lap / minimum lap; 0 takes the generator's
    // Measured computer lap / the lap model's estimate on this layout: the median of the
    // twenty cars' best laps in `zorvex race --all-tracks` over the five classes (geometric
    // mean). The model knows grip and power, not how the drivers take this shape's turns.
    float lapModelCorrection = 1.0f;
};

// The lap model's estimate for a class on a track, corrected by the layout's measured factor.
float CorrectedLapTime(const TrackShape& shape, float estimate);

// The layout of a track.
const TrackShape& ShapeOf(GameConstants::Tracks track);

// Lap-time model of one car class: what a computer car can hold on a track.
struct CarClassModel {
    float topSpeed = 45.0f;     // m/s on the straights
    float lateralGrip = 1.0f;   // in g
    float acceleration = 7.0f;  // m/s^2
    float braking = 9.0f;       // m/s^2
};

struct GeneratorParameters {
    float waypointSpacing = 3.5f;   // metres along the racing line
    float targetLapRatio = 1.25f;   // computer lap / minimum lap time, as measured
    float lowestLapRatio = 1.1f;    // every class must land inside [lowest, highest]
    float highestLapRatio = 1.4f;
    float bankTransition = 15.0f;   // metres of banking ramp beyond each turn
    float gridFirstRow = 8.0f;      // metres behind waypoint 0
    float gridRowSpacing = 7.0f;
    int gridSlots = GameConstants::MAX_NUM_OF_AI_CARS + 1; // every computer car and the player
    float pitStallLength = 5.5f;
    int pitStalls = GameConstants::MAX_NUM_OF_AI_CARS + 1;
    float wallOffset = 1.0f;        // outer wall beyond the right limit
    float wallHeight = 1.2f;
    float wallThickness = 0.5f;
    float gravity = 9.81f;
};

const std::vector<TrackShape>& TrackShapes();

// Indexed by GameConstants::CarTypes.
const std::array<CarClassModel, 5>& CarClassModels();

// The minimum lap time the generator sizes for (the game's own table).
float TargetMinimumLapTime(GameConstants::Tracks track, GameConstants::CarTypes car);

} // namespace trackgen
