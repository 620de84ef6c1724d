#pragma once

// A track as it is stored in assets/tracks/<Track>.json: the four waypoint lines, the stored
// per-waypoint tables, the pit layout, the grid and the outer walls. This is plain data; the
// track scene turns it into objects and TavroWPManager publishes it.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <limits>
#include <string>
#include <vector>

// One waypoint: its point, its orientation (forward = direction of travel, local x to the
// right of it), the tag of a racing-line waypoint ("LFT", "RGT" or a straight) and the hill
// radius its TavroSpeedLimits marker carries (the largest float where there is no hill).
struct TrackWaypoint {
    engine::Vector3 position;
    engine::Quaternion rotation;
    std::string tag = "Untagged";
    float hillRadius = std::numeric_limits<float>::max();
};

struct TrackPose {
    engine::Vector3 position;
    engine::Quaternion rotation;
};

// A piece of the outer wall: a polyline along its foot.
struct TrackWall {
    std::string name;
    std::string kind; // "FullTrack" or "Corner": the two wall materials
    std::vector<engine::Vector3> points;
    float height = 1.2f;
    float thickness = 0.5f;
};

// The stored pit layout (field names as TavroWPManager keeps them).
struct TrackPitLayout {
    int pitEntrance1 = 1990;
    int pitExit1 = 60;
    int numsegmentsPit1 = 25;
    float pitoffset1 = 1.5f;
    float pitMaxSpeed1 = 10.0f;
    int pitStopSector1 = 25;
    int initalPitNumber_ = 0;
    int finalPitNumber_ = 0;
};

struct TrackData {
    std::string track;        // the GameConstants::Tracks member name
    float trackWidth = 25.0f; // metres between the limits
    bool AutoClose = true;
    bool pitsActive = true;
    bool dataNotProcessed = true;
    int numSegments = 1000;
    float lapCounterWidth = 50.0f;

    std::vector<TrackWaypoint> racingLine;      // "RacingLine"
    std::vector<TrackWaypoint> trackLimitRight; // "trackLimitRight"
    std::vector<TrackWaypoint> trackLimitLeft;  // "trackLimitLeft"
    std::vector<TrackWaypoint> pitLine;         // "PitLine_Track"

    std::vector<float> SegmentDistanceFromStart1;
    std::vector<float> radius1;
    std::vector<float> radiusHill1;
    std::vector<float> radiusPit1;
    std::vector<float> bankedAngle1;
    std::vector<int> currentWaypointLeft1;
    std::vector<int> currentWaypointRight1;

    TrackPitLayout pits;

    TrackPose gridRoot;               // GridPositions[0]
    std::vector<TrackPose> gridSlots; // slot k is GridPositions[k + 1], 0 = pole

    std::vector<TrackWall> walls;
};

// The names of the line objects under the track's TavroManager.
inline constexpr const char* kRacingLineName = "RacingLine";
inline constexpr const char* kTrackLimitRightName = "trackLimitRight";
inline constexpr const char* kTrackLimitLeftName = "trackLimitLeft";
inline constexpr const char* kPitLineName = "PitLine_Track";
