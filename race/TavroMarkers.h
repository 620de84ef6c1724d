#pragma once

// Marker components that sit on waypoint objects. They carry data only; nothing runs on them
// during a race.

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

#include <limits>

// On a racing-line waypoint: its hill (vertical) radius, the largest float where there is no hill.
class TavroSpeedLimits : public engine::Behaviour {
public:
    int myWP = 0;
    int totalWP = 0;
    float hillRadius = std::numeric_limits<float>::max();

    float getHillRadius() const { return hillRadius; }
};

// A check point of a line.
class TavroCheckPoints : public engine::Behaviour {
public:
    int myCheckPointNumber = 0;
    float checkPointExtraTime = 25.0f;
    engine::Ref<engine::BoxCollider> thisCollider;
    engine::Ref<engine::GameObject> checkPointModel;
    int myCheckPointWaypoint = 0;
};

class TavroInitialCounter : public engine::Behaviour {
};

// A spline control marker of the track-editing tools.
class TavroMarker : public engine::Behaviour {
public:
    engine::Vector2 offset;
    engine::Vector2 offset2;
    int subtrackIndex = -1;
    float controlPoint1 = 0.0f;
    float controlPoint2 = 0.0f;
    engine::Quaternion backwardsDir;
    bool bothControlPoints = false;
    bool bothOffsets = false;
};
