/*
 * Awake copies the line and its tables out of the track description, and from then on Update runs
 * Step, which moves the tracker's indices and then turns them into the race-order value. The
 * steering waypoint, waypoint S, the lap waypoint and the speed window are separate indices into
 * one list, each with its own advance rule. Relative positions are fields shared by the helpers,
 * so a change of S or of the steering waypoint is followed by a recompute before the next test
 * reads them. Finishing a lap while still racing runs Step again from inside the navigation pass.
 */
#include "race/TavroNavigateTWaypoints.h"

#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroManager.h"
#include "race/TavroWPManager.h"

#include <algorithm>
#include <cmath>

namespace {

template <typename T>
bool InRange(const std::vector<T>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

// Maps a racing-line waypoint to its limit-line waypoint. An index outside the table gives 0, so a
// short or empty table does not fail.
int TableAt(const std::vector<int>& table, int index)
{
    return InRange(table, index) ? table[index] : 0;
}

// Nearest integer, halves to the even one.
int RoundHalfEven(float value)
{
    // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TavroManager* TavroNavigateTWaypoints::GetManager() const
{
    return manager.get();
}

void TavroNavigateTWaypoints::SetManager(TavroManager* value)
{
    manager = value;
}

int TavroNavigateTWaypoints::SwitchTrack(int, bool, int)
{
    return 0;
}

void TavroNavigateTWaypoints::Awake()
{
    if (!manager) {
        manager = TavroManager::instance();
    }
    if (manager && !manager->waypointsManager) {
        manager->waypointsManager = engine::FindObjectOfType<TavroWPManager>();
    }
    myTransform = &transform();
    carControllerAI = GetComponent<TavroCarControllerAI>();
    carInputs = GetComponent<TavroCarControllInput>();
    if (manager && manager->waypointsManager) {
        TakeTrackFrom(*manager->waypointsManager);
    }
}

// The lists are copied, so later changes to the description do not reach this tracker.
// RaceOrderValue is the exception: it reads the distances from the description itself.
void TavroNavigateTWaypoints::TakeTrackFrom(const TavroWPManager& description)
{
    waypoints = description.waypointsSerialized;
    waypointsRight = description.waypointsRightSerialized;
    waypointsLeft = description.waypointsLeftSerialized;
    SegmentDistanceFromStart = description.SegmentDistanceFromStart1;
    managerCurrentWaypointLeft = description.currentWaypointLeft1;
    managerCurrentWaypointRight = description.currentWaypointRight1;
    radius = description.radius1;
    radiusHill = description.radiusHill1;
    bankedAngle = description.bankedAngle1;
}

void TavroNavigateTWaypoints::Update()
{
    Step();
}

bool TavroNavigateTWaypoints::Step()
{
    if (!manager) {
        engine::Log::Error("A. Tavro Manager is null on scene: {0}.", engine::SceneManager::activeSceneName());
        manager = TavroManager::instance();
        if (manager && !manager->waypointsManager) {
            manager->waypointsManager = engine::FindObjectOfType<TavroWPManager>();
            engine::Log::Error("B. Tavro WP Manager is null on scene: {0}.", engine::SceneManager::activeSceneName());
        }
        // The search is repeated on every call while no manager is found; returning here leaves
        // the indices and the order value as they were.
        if (!manager) {
            // Leaving the race (generic warning, back to the home screen) is the application's
            // race exit, which arrives with the application shell.
            return false;
        }
        engine::Log::Message("C. Tavro Manager was null but problem resolved");
    }
    // Navigation goes first because the order value is built from the S and previous positions it
    // leaves behind.
    NavigateToWaypoints();
    RaceOrderValue();
    return true;
}

engine::Vector3 TavroNavigateTWaypoints::CenterPosition() const
{
    if (carControllerAI) {
        if (engine::Transform* center = carControllerAI->GetCenter()) {
            return center->position();
        }
    }
    return transform().position();
}

// Without a driver target the car's own position is used, so the limit distances then describe the
// car itself.
engine::Vector3 TavroNavigateTWaypoints::TargetPosition() const
{
    if (carControllerAI && carControllerAI->currentWaypointTransform) {
        return carControllerAI->currentWaypointTransform->position();
    }
    return transform().position();
}

// A missing waypoint gives the zero vector. Its z is neither above nor below 0, so S stays where
// it is and the lap gate stays shut.
engine::Vector3 TavroNavigateTWaypoints::InFrameOf(const TransformList& list, int index, engine::Vector3 point)
{
    if (!InRange(list, index) || !list[index]) {
        return {};
    }
    return list[index]->InverseTransformPoint(point);
}

// Lower values are further ahead: the value is the negated distance along the lap, pushed further
// down by each completed lap.
void TavroNavigateTWaypoints::RaceOrderValue()
{
    if (!carControllerAI || !manager || !manager->waypointsManager) {
        return;
    }
    const TavroWPManager& description = *manager->waypointsManager;
    const std::vector<float>& D = description.SegmentDistanceFromStart1;
    // The clamp of the last index below needs at least one entry, or its upper bound would be -1.
    if (D.empty()) {
        return;
    }

    const float z = RelativeWaypointPositionSideways.z;
    const float zp = RelativeWaypointPositionPrevious.z;
    // Share of the segment still to drive. With S 4 ahead (z = -4) and the previous waypoint 6
    // behind (zp = 6), t = -4 / -10 = 0.4. Right after a backward step both indices are equal, so
    // z - zp is 0 and the division is skipped.
    const float t = (z - zp == 0.0f) ? 0.0f : z / (z - zp);
    int cur = currentWaypointS;
    int prev = previousWaypoint;
    float base = 0.0f;
    // Indices on an alternative line are projected onto the main line so that cars on either can
    // be compared. Index 500 of 1000 segments, on a line leaving at 200 and rejoining at 300,
    // becomes 250.
    if (currentTrack > 0 && currentTrack - 1 < static_cast<int>(manager->mainManager.size())) {
        const TavroSubTrackData& line = manager->mainManager[currentTrack - 1];
        const auto onMainLine = [&line](int index) {
            const float fraction = std::clamp(static_cast<float>(index) / static_cast<float>(line.numSegments), 0.0f, 1.0f);
            const float from = static_cast<float>(line.mainTrackInitialWaypoint);
            const float to = static_cast<float>(line.mainTrackEndWaypoint);
            return RoundHalfEven(from + (to - from) * fraction);
        };
        cur = onMainLine(currentWaypointS);
        prev = onMainLine(previousWaypoint);
        base = currentWaypointS == 0 ? z : 0.0f;
    }
    const float dCur = InRange(D, cur) ? D[cur] : 0.0f;
    const float dPrev = InRange(D, prev) ? D[prev] : 0.0f;
    // With D 100 at the previous waypoint, 110 at S and t = 0.4, this gives 0.4 * 10 - 110 = -106.
    // When S has wrapped to 0 the previous index is the larger one, and the interpolation is
    // dropped.
    carControllerAI->myDistance = prev < cur ? base + t * (dCur - dPrev) - dCur : base - dCur;

    const int lap = carControllerAI->GetLap();
    if (!carControllerAI->_endRace) {
        // For example, -106 in lap 3 of a lap 1000 long, with a car depth of 4, gives -106 - 3000
        // - 2 = -3108. A car at -990 in lap 2 gets -2492 and sorts behind it.
        const int last = std::clamp(description.numSegments - 1, 0, static_cast<int>(D.size()) - 1);
        // Each lap shifts the value by one and a half lap lengths, so a car a lap up always
        // sorts ahead even when its value within the lap lags.
        carControllerAI->_position = carControllerAI->myDistance -
                                     1.5f * static_cast<float>(lap - 1) * D[last] - 0.5f * carControllerAI->_carDepth;
        if (currentWaypointLaps == 0 && lap == 1) {
            // Not yet past waypoint 0 (on the grid): the distance to it.
            carControllerAI->_position = RelativeWaypointPositionLaps.magnitude();
        }
    }
}

void TavroNavigateTWaypoints::NavigateToWaypoints()
{
    if (waypoints.empty() || currentWaypoint < 0 || currentWaypoint >= static_cast<int>(waypoints.size()) ||
        !waypoints[currentWaypoint]) {
        return;
    }
    const int count = static_cast<int>(waypoints.size());
    const engine::Vector3 position = transform().position();
    const engine::Vector3 center = CenterPosition();
    const engine::Vector3 target = TargetPosition();

    // 1. Relative positions.
    RelativeWaypointPosition = InFrameOf(waypoints, currentWaypoint, position);
    relativeRWPosition = InFrameOf(waypointsRight, currentWaypointRight, target);
    relativeLWPosition = InFrameOf(waypointsLeft, currentWaypointLeft, target);
    RelativeWaypointPositionRightOnCar = InFrameOf(waypointsRight, currentWaypointRightOnCar, center);
    RelativeWaypointPositionLeftOnCar = InFrameOf(waypointsLeft, currentWaypointLeftOnCar, center);
    RelativeWaypointPositionSideways = InFrameOf(waypoints, currentWaypointS, position);
    RelativeWaypointPositionLaps = InFrameOf(waypoints, currentWaypointLaps, center);

    // 2. Too far outside a track limit: back onto the racing line.
    if (carControllerAI) {
        const float d = carControllerAI->respawnOutOfLimitMaxDistance;
        // x grows to the right, so a car between the limits has a positive x at the left one and a
        // negative x at the right one. With d = 5 a left x of -6 triggers the respawn; d = 0 turns
        // the check off.
        if (d != 0.0f && (RelativeWaypointPositionLeftOnCar.x < -d || RelativeWaypointPositionRightOnCar.x > d)) {
            carControllerAI->FlipCar();
        }
    }

    // 3. Speed window.
    RefreshSpeedWindow();

    // 4. Waypoint S, at most one step per frame.
    RelativeWaypointPositionPrevious = InFrameOf(waypoints, previousWaypoint, center);
    const bool closed = manager && manager->waypointsManager && manager->waypointsManager->AutoClose;
    if (RelativeWaypointPositionSideways.z > 0.0f) {
        previousWaypoint = currentWaypointS;
        currentWaypointS = currentWaypointS + 1 >= count ? 0 : currentWaypointS + 1;
        RepairLimitsOfS();
        RecomputeAtS();
    } else if (RelativeWaypointPositionPrevious.z < 0.0f && (currentTrack == 0 || currentWaypointS > 0)) {
        // The car is behind the previous waypoint, so both indices meet: S 5 and previous 4 become
        // 4 and 4. They separate again once the car is found past S.
        currentWaypointS -= 1;
        previousWaypoint = currentWaypointS;
        if (currentWaypointS < 0) {
            // Going back from 0 wraps to the last waypoint on a closed line and is held at 0 on an
            // open one.
            currentWaypointS = previousWaypoint = closed ? count - 1 : 0;
        }
        RepairLimitsOfS();
        RecomputeAtS();
    }

    // 5. Lap gate.
    if (RelativeWaypointPositionLaps.z > 0.0f &&
        (std::fabs(RelativeWaypointPositionLaps.x) < lapCounterWidth || lapCounterWidth == 0.0f)) {
        // Waypoints count only in order, one per pass, and reversing takes none back. With 100
        // waypoints the lap completes when the counter goes from 99 to 100.
        currentWaypointLaps += 1;
        if (currentWaypointLaps > count - 1) {
            // For a car still racing this runs a nested Step, so the code below resumes with the
            // fields that pass left, and S and the steering waypoint can move twice in this frame.
            CompleteLap();
        }
    }

    // 6. Steering waypoint forward.
    const float lookAhead = carControllerAI ? carControllerAI->lookAheadDistance : 0.0f;
    // With a look-ahead of 10 the waypoint moves on when it is less than 10 ahead and back when it
    // is more than 20 ahead; in between it holds, which keeps it from flickering.
    if (RelativeWaypointPosition.z > -lookAhead) {
        if (carControllerAI && carControllerAI->yellowFlag &&
            (currentWaypoint > carControllerAI->firstWaypointSpdRest || currentWaypoint < carControllerAI->lastWaypointSpdRest)) {
            // The zone test joins its two bounds with "or", so the zone can span the start of the
            // line: bounds 90 and 10 cover 91 upwards and 0 to 9.
            std::vector<float>& limits = carControllerAI->maxSpeed;
            if (InRange(limits, currentWaypoint)) limits[currentWaypoint] = carControllerAI->spdLimit;
            if (InRange(limits, currentWaypointS)) limits[currentWaypointS] = carControllerAI->spdLimit;
        }
        previousWaypointSteer = currentWaypoint;
        currentWaypoint = currentWaypoint + 1 >= count ? 0 : currentWaypoint + 1;
        // Also refreshes RelativeWaypointPosition; otherwise the step-back test below would still
        // judge the old waypoint.
        PairSteeringLimits();
    }

    // 7. Steering waypoint back, when it got too far ahead.
    if (RelativeWaypointPosition.z < -2.0f * lookAhead && (currentTrack == 0 || currentWaypoint > 0)) {
        previousWaypointSteer = currentWaypoint;
        currentWaypoint -= 1;
        if (currentWaypoint < 0) {
            currentWaypoint = closed ? count - 1 : 0;
        }
        PairSteeringLimits();
    }

    // 9. The target's distance inside each limit; 0 when it lies outside.
    relativeLWPosition.x = std::max(relativeLWPosition.x, 0.0f);
    // Inside the track the right-hand distance is negative, so it is capped from above: -3 stays
    // and 2 becomes 0.
    relativeRWPosition.x = std::min(relativeRWPosition.x, 0.0f);
}

// Fills the limits from the last end up to, but not including, the current one. With 100 waypoints
// and S at 0 the end climbs to 20, then waits for S to move. With fewer than 5 waypoints the fifth
// is 0 and the window does not grow.
void TavroNavigateTWaypoints::RefreshSpeedWindow()
{
    const int count = static_cast<int>(waypoints.size());
    if (count == 0) {
        return;
    }
    if (currentWaypointsForSpeed != lastWaypointsForSpeed) {
        // The end can have been left equal to the count. The loop below wraps before reaching that
        // value, so it would never stop without this.
        if (currentWaypointsForSpeed >= count) currentWaypointsForSpeed = 0;
        if (lastWaypointsForSpeed >= count) lastWaypointsForSpeed = 0;
        if (carControllerAI) {
            TavroCarControllerAI& record = *carControllerAI;
            const auto refresh = [&](int k) {
                if (!InRange(record.maxSpeed, k)) {
                    return;
                }
                if (!record.yellowFlag) {
                    record.maxSpeed[k] = record.GetMaxSpeed(k, InRange(radius, k) ? radius[k] : 0.0f, waypoints, bankedAngle);
                } else if (k > record.firstWaypointSpdRest || k < record.lastWaypointSpdRest) {
                    // Under the yellow flag, waypoints outside the zone keep the limit they had.
                    record.maxSpeed[k] = record.spdLimit;
                }
            };
            for (int k = lastWaypointsForSpeed; k != currentWaypointsForSpeed; k = k + 1 >= count ? 0 : k + 1) {
                refresh(k);
            }
        }
    }
    // The window grows by at most one waypoint a frame and stays under a fifth of the line
    // ahead of S.
    const int end = currentWaypointsForSpeed;
    lastWaypointsForSpeed = end;
    int ahead = end - currentWaypointS;
    // An end of 5 with S at 95 of 100 gives -90, which becomes 10 ahead.
    if (ahead < 0) ahead += count;
    if (ahead < count / 5) {
        currentWaypointsForSpeed = end + 1;
    }
}

void TavroNavigateTWaypoints::PairSteeringLimits()
{
    const engine::Vector3 position = transform().position();
    const engine::Vector3 target = TargetPosition();
    currentWaypointLeft = TableAt(managerCurrentWaypointLeft, currentWaypoint);
    currentWaypointRight = TableAt(managerCurrentWaypointRight, currentWaypoint);
    relativeLWPosition = InFrameOf(waypointsLeft, currentWaypointLeft, target);
    relativeRWPosition = InFrameOf(waypointsRight, currentWaypointRight, target);
    RelativeWaypointPosition = InFrameOf(waypoints, currentWaypoint, position);
    RelativeWaypointPositionRight = InFrameOf(waypointsRight, currentWaypointRight, position);
    RelativeWaypointPositionLeft = InFrameOf(waypointsLeft, currentWaypointLeft, position);
    if (InRange(waypoints, currentWaypoint) && waypoints[currentWaypoint]) {
        // The sideways distance from the steering waypoint to each limit, kept without its sign.
        const engine::Vector3 steering = waypoints[currentWaypoint]->position();
        clampOffsetL = std::fabs(InFrameOf(waypointsLeft, currentWaypointLeft, steering).x);
        clampOffsetR = std::fabs(InFrameOf(waypointsRight, currentWaypointRight, steering).x);
    }
}

// Must run before RecomputeAtS, which measures the car against the limit waypoints chosen here.
void TavroNavigateTWaypoints::RepairLimitsOfS()
{
    currentWaypointLeftOnCar = TableAt(managerCurrentWaypointLeft, currentWaypointS);
    currentWaypointRightOnCar = TableAt(managerCurrentWaypointRight, currentWaypointS);
}

// Measures S and the previous waypoint from the same point, the car's centre, so their z values
// can be combined in RaceOrderValue.
void TavroNavigateTWaypoints::RecomputeAtS()
{
    const engine::Vector3 center = CenterPosition();
    RelativeWaypointPositionSideways = InFrameOf(waypoints, currentWaypointS, center);
    RelativeWaypointPositionRightOnCar = InFrameOf(waypointsRight, currentWaypointRightOnCar, center);
    RelativeWaypointPositionLeftOnCar = InFrameOf(waypointsLeft, currentWaypointLeftOnCar, center);
    RelativeWaypointPositionPrevious = InFrameOf(waypoints, previousWaypoint, center);
}

void TavroNavigateTWaypoints::CompleteLap()
{
    // Left at the count, this index would make InFrameOf return zero and the lap gate would not
    // open again.
    currentWaypointLaps = 0;
    if (!carControllerAI) {
        return;
    }
    TavroCarControllerAI& record = *carControllerAI;
    // Read before the crossing is registered, so if that call ends the car's race, this lap still
    // gets its order update and its event.
    const bool stillRacing = !record._endRace;
    // Closes the lap's time and starts the next; for a car still racing also the lap index,
    // total time and fastest lap (never a lap under the track's minimum).
    record.RegisterLapCrossing();
    if (!stillRacing) {
        return;
    }
    const engine::Vector3 center = CenterPosition();
    RelativeWaypointPositionPrevious = InFrameOf(waypoints, previousWaypoint, center);
    RelativeWaypointPositionSideways = InFrameOf(waypoints, currentWaypointS, center);
    RelativeWaypointPosition = InFrameOf(waypoints, currentWaypoint, transform().position());
    // The race-order value already counts the new lap when the standings are updated.
    Step();
    record.TriggerOnLapCompleted();
}
