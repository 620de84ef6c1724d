#pragma once

// The per-car waypoint tracker. Every frame it locates its car on the track description: the
// racing-line waypoint the car has reached (S), the waypoint the computer driver steers at, the
// car against the two track limits and the lap waypoint. It counts laps at the lap gate, keeps
// the driver's per-waypoint speed limits filled a fifth of a lap ahead, respawns a car that left
// the track by too much, and writes the race-order value the standings sort by.
//
// Positions "in the frame of" a waypoint are its local coordinates: x to the right of the
// direction of travel, y up, z along it.

#include "platform/engine/Engine.h"
#include "race/TavroWPManager.h"

#include <vector>

class TavroCarControllerAI;
class TavroCarControllInput;
class TavroManager;
class TavroWPManager;

class TavroNavigateTWaypoints : public engine::Behaviour {
public:
    using TransformList = TavroWPManager::TransformList;

    bool debugMode = false;
    int currentWaypoint = 0; // steering waypoint
    engine::Vector3 RelativeWaypointPosition;
    engine::Vector3 RelativeWaypointPositionRight;
    engine::Vector3 RelativeWaypointPositionLeft;
    engine::Vector3 RelativeWaypointPositionRightOnCar;
    engine::Vector3 RelativeWaypointPositionLeftOnCar;
    engine::Vector3 RelativeWaypointPositionSideways; // the car in the frame of waypoint S
    engine::Vector3 RelativeWaypointPositionLaps;     // the car's centre in the frame of the lap waypoint
    engine::Vector3 relativeRWPosition;               // the driver's target in the right limit's frame
    engine::Vector3 relativeLWPosition;
    int currentWaypointRight = 0;
    int currentWaypointLeft = 0;
    int currentWaypointRightOnCar = 0;
    int currentWaypointLeftOnCar = 0;
    int currentWaypointS = 0;    // the next racing-line waypoint ahead of the car
    int currentWaypointLaps = 0; // the next waypoint the car must pass for the lap count
    int currentWaypointB = 0;    // braking waypoint, kept by the driver
    int currentWaypointPit = 0;
    int previousWaypoint = 0;
    int previousWaypointSteer = 0;
    float waypointTimer = 0.0f;
    engine::Ref<TavroCarControllerAI> carControllerAI;
    engine::Ref<TavroCarControllInput> carInputs;
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<TavroManager> manager;
    int currentWaypointsForSpeed = 0; // end of the speed window (exclusive)
    int lastWaypointsForSpeed = 0;
    int currentTrack = 0; // 0 the main line, k + 1 the alternative line k
    int nextTrack = 0;
    std::vector<int> nextTrackPath;
    TransformList waypoints;
    TransformList waypointsRight;
    TransformList waypointsLeft;
    std::vector<float> SegmentDistanceFromStart;
    std::vector<float> radius;
    std::vector<float> radiusHill;
    std::vector<float> bankedAngle;
    std::vector<int> managerCurrentWaypointLeft;
    std::vector<int> managerCurrentWaypointRight;
    engine::Vector3 RelativeWaypointPositionPrevious;
    float clampOffsetL = 0.0f;
    float clampOffsetR = 0.0f;
    float lapCounterWidth = 50.0f; // half-width of the lap gate; 0 means any width
    bool onPits = false;
    bool countedLapOnPits = false;

    TavroManager* GetManager() const;
    void SetManager(TavroManager* value);

    // One navigation step; the per-frame step calls it.
    void NavigateToWaypoints();
    // Alternative lines are not switched in this game.
    int SwitchTrack(int trackToNumber, bool returningFromSubtrack, int wpNumber);

    void Awake() override;
    void Update() override;

private:
    // Takes the racing line, the limit lines and the tables from the track description.
    void TakeTrackFrom(const TavroWPManager& description);
    // The per-frame step: manager recovery, navigation, race-order value. False when the race
    // had to be left because the scene has no race manager.
    bool Step();
    void RaceOrderValue();
    void RefreshSpeedWindow();
    void PairSteeringLimits();
    void RepairLimitsOfS();
    void RecomputeAtS();
    void CompleteLap();

    // The car's centre (its race record's "Center"), else its own position.
    engine::Vector3 CenterPosition() const;
    engine::Vector3 TargetPosition() const;
    static engine::Vector3 InFrameOf(const TransformList& list, int index, engine::Vector3 point);
};
