// The computer driver's steering: the aim point one look-ahead distance ahead on the racing
// line, moved sideways by the return-to-line, overtaking, car-alongside and track-limit
// offsets, and the steering value from the bearing of that point with a counter-steer against
// the drift.

#include "race/TavroCarControllerAI.h"

#include "race/TavroCarControllInput.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"

#include <algorithm>
#include <cmath>

namespace {

template <typename T>
bool InRange(const std::vector<T>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

// Moves value towards target by step, landing on it once within the step.
float MoveTowards(float value, float target, float step)
{
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

} // namespace

void TavroCarControllerAI::SteeringCalculation(const std::array<int, 3>& o)
{
    if (IsDrivenByHuman() && !autoSteering) return;
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    const auto& list = nav.waypoints;
    float steer = 0.0f;
    const TavroCarControllerAI* target = copMode ? copCurrentTarget.get() : nullptr;
    if (target && !ViewOf(*target).onTrack) {
        const engine::Vector3 at = ViewOf(*target).stance.position;
        // A chased car that is off the track is aimed at directly, with no line to follow. The
        // stored offsets are cleared so that none of them lingers when the car goes back to the
        // line.
        steer = GetSteer(at, at, o, false, false);
        _overtakeOffsetX1 = _overtakeOffsetX2 = _overtakeOffsetX3 = 0.0f;
    } else if (InRange(list, nav.currentWaypoint) && list[static_cast<std::size_t>(nav.currentWaypoint)]) {
        const engine::Vector3 current = list[static_cast<std::size_t>(nav.currentWaypoint)]->position();
        const int previousIndex = InRange(list, nav.previousWaypointSteer) ? nav.previousWaypointSteer : nav.currentWaypoint;
        const auto& previous = list[static_cast<std::size_t>(previousIndex)];
        steer = GetSteer(current, previous ? previous->position() : current, o, true, false);
    }
    // The drift angle counts as a share of the full lock: 10 out of 40 with a steeringDriftFactor
    // of 0.5 adds 0.125. Without a known lock there is no counter-steer.
    const float drift = _maxSteerLock > 0.0f ? std::clamp(_driftAngle / _maxSteerLock, -1.0f, 1.0f) : 0.0f;
    _steering = std::clamp(steer + drift * steeringDriftFactor, -1.0f, 1.0f);
}

float TavroCarControllerAI::GetSteer(engine::Vector3 targetPoint, const std::array<int, 3>& o, bool useOvertakes)
{
    // With the same point at both ends the interpolation lands on it whatever t is.
    return GetSteer(targetPoint, targetPoint, o, useOvertakes, false);
}

float TavroCarControllerAI::GetSteer(engine::Vector3 targetPoint, engine::Vector3 previousT,
                                     const std::array<int, 3>& o, bool useOvertakes, bool onPits)
{
    const engine::Vector2 aim = GetTargetPoint(targetPoint, previousT, o, useOvertakes, onPits);
    const float massShare = _mass > 0.0f ? std::clamp(1500.0f / _mass, 0.7f, 2.0f) : 2.0f;
    // A larger k softens the steering of light cars: at a mass of 750 massShare is 2, and a
    // LOOKAHEAD_FACTOR of 2 gives k = 1 + 1 * 0.5 = 1.5. At 1500 k is 1, and heavier cars steer
    // more sharply.
    const float k = 1.0f + (massShare - 1.0f) * std::clamp(LOOKAHEAD_FACTOR * 0.25f, 0.0f, 1.0f);
    // Dividing by the length gives the sine of the bearing: an aim point 3 to the side and 4 ahead
    // gives 3 / 5 = 0.6 before k.
    const float length = aim.magnitude();
    // An aim point on the wheels' centre has no bearing.
    float steer = length > 0.0f ? aim.x / (length * k) : 0.0f;
    if (tireSlipRatio) {
        // The gain moves by 0.01 per call, not by time: 100 calls with tireSlipRatio set take it
        // from 1 to 2, and it fades at the same pace. The result may pass 1 here;
        // SteeringCalculation clamps it.
        _steerF = std::min(_steerF + 0.01f, 2.0f);
        steer *= _steerF;
    } else if (_steerF > 1.01f) {
        _steerF -= 0.01f;
    } else {
        _steerF = 1.0f;
    }
    return steer;
}

engine::Vector2 TavroCarControllerAI::GetTargetPoint(engine::Vector3 Point, engine::Vector3 prev,
                                                     const std::array<int, 3>& o, bool useOvertakes, bool)
{
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    const auto& list = nav.waypoints;
    const int count = static_cast<int>(list.size());
    const int current = nav.currentWaypoint;
    engine::Transform* currentWaypoint =
        InRange(list, current) && list[static_cast<std::size_t>(current)] ? list[static_cast<std::size_t>(current)].get() : nullptr;

    // Along the line: the share of the hop from the previous waypoint still to go.
    float t = 1.0f;
    if (currentWaypoint && count > 0) {
        const auto& distance = nav.SegmentDistanceFromStart;
        const int before = current == 0 ? count - 1 : current - 1;
        const float hop = InRange(distance, current) && InRange(distance, before)
                              ? distance[static_cast<std::size_t>(current)] - distance[static_cast<std::size_t>(before)]
                              : 0.0f;
        // Into waypoint 0 the table's difference is minus the lap up to the last waypoint: t
        // passes 1, and for that hop the car aims at waypoint 0 itself.
        if (hop != 0.0f) t = 1.0f - std::abs(lookAheadDistance + nav.RelativeWaypointPosition.z) / hop;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    // On a hop of 50, with look-ahead and relative z adding up to 15, t is 1 - 15 / 50 = 0.7,
    // which puts the base point 70 percent of the way from prev to Point.
    const engine::Vector3 base = prev + (Point - prev) * t;

    float offset = 0.0f;
    if (useOvertakes) {
        // These calls share the stored offsets, so their order counts: off the track
        // GetSteerCorrection clears _overtakeOffsetX2, and SteerSideFilter then builds on the
        // cleared value.
        const float overtaking = OpponentOvertake(o);
        const float alongside = SteerFilterSCollition(o[1]);
        const float line = GetSteerCorrection();
        const float limits = SteerSideFilter();
        offset = line + (overtaking * overtakeFactor + alongside * collisionSideFactor) + limits * sideAvoidingFactor;
    } else {
        _overtakeOffsetX3 = 0.0f;
    }
    // Offsets run along the waypoint's right where there is one, so a positive offset moves the
    // aim to the right of the line whichever way the car points.
    const engine::Vector3 right = currentWaypoint ? currentWaypoint->right() : transform().right();
    engine::Vector3 aim = base + right * offset;
    PlaceMarker(aim);

    engine::Transform* wheels = _wheelsCenterGo ? &_wheelsCenterGo->transform() : GetCenter();
    if (!wheels) wheels = &transform();
    aim.y = wheels->position().y;
    const engine::Vector3 local = wheels->InverseTransformPoint(aim);
    return {local.x, local.z};
}

float TavroCarControllerAI::GetSteerCorrection()
{
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    const auto& list = nav.waypoints;
    const int s = nav.currentWaypointS;
    float lateral = _overtakeOffsetX3;
    if (InRange(list, s) && list[static_cast<std::size_t>(s)]) {
        lateral = list[static_cast<std::size_t>(s)]->InverseTransformPoint(transform().position()).x;
    }
    if (!RaceOpen() && !rollingStart) {
        // Until the start the car's own sideways place is kept as the offset, so it aims along its
        // lane instead of cutting across to the line.
        _overtakeOffsetX3 = lateral;
    } else {
        if (_carInputs && _carInputs->allTiresOffGround) {
            _overtakeOffsetX3 = lateral - _overtakeOffsetX - _overtakeOffsetX1 - _overtakeOffsetX2;
        }
        // The halving makes the dead band 0.02 on each side; inside it, on the track, the offset
        // lands on 0 instead of stepping back and forth across it.
        if (_onTrack && std::abs(_overtakeOffsetX3 / 2.0f) < 0.01f) {
            _overtakeOffsetX3 = 0.0f;
        } else if (_overtakeOffsetX3 > overtakeOffsetIncrementMin) {
            _overtakeOffsetX3 -= backToLineIncrement;
        } else if (_overtakeOffsetX3 < overtakeOffsetIncrementMin) {
            _overtakeOffsetX3 += backToLineIncrement;
        }
        // The return starts each step from where the car is; from beyond the track's edge it
        // would aim the car along the edge, round the infield, instead of back onto the track.
        _overtakeOffsetX3 = std::clamp(_overtakeOffsetX3, -nav.clampOffsetL, std::max(-nav.clampOffsetL, nav.clampOffsetR));
    }
    if (!_onTrack) _overtakeOffsetX = _overtakeOffsetX1 = _overtakeOffsetX2 = 0.0f;
    return _overtakeOffsetX3;
}

float TavroCarControllerAI::SteerSideFilter()
{
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    if (!RaceOpen() && !rollingStart) {
        _overtakeOffsetX2 = 0.0f;
    } else {
        const float m = sideMargin + halfCarWidth;
        const float i = _overtakeOffsetIncrement;
        // The first matching test wins, so the left side takes priority. With a margin of 0.5 and
        // a half width of 1, m is 1.5: a left x of 1.2 moves the offset right by one increment, a
        // right x of -1.2 moves it left.
        if (nav.RelativeWaypointPositionLeftOnCar.x < m) {
            _overtakeOffsetX2 += i;
        } else if (nav.RelativeWaypointPositionRightOnCar.x > -m) {
            _overtakeOffsetX2 -= i;
        } else if (nav.relativeLWPosition.x < m) {
            _overtakeOffsetX2 += i;
        } else if (nav.relativeRWPosition.x > -m) {
            _overtakeOffsetX2 -= i;
        } else {
            _overtakeOffsetX2 = MoveTowards(_overtakeOffsetX2, 0.0f, backToLineIncrement);
        }
    }
    // std::clamp needs a lower bound no higher than the upper one, hence the max: a clampOffsetL
    // of -2 with a clampOffsetR of 1 gives the range 2 to 2.
    _overtakeOffsetX2 = std::clamp(_overtakeOffsetX2, -nav.clampOffsetL, std::max(-nav.clampOffsetL, nav.clampOffsetR));
    return _overtakeOffsetX2;
}
