// The computer driver's speed and braking: per-waypoint speed limits from curve radius, crest
// radius and banking, the throttle target, the brake from a look-ahead with a physical braking
// distance, the shaping of the throttle, the gear choice and the order of the driver step.

#include "race/TavroCarControllerAI.h"

#include "race/TavroCarControllInput.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroPlayerControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kDegToRad = 0.017453292f;

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

template <typename T>
bool InRange(const std::vector<T>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

} // namespace

float TavroCarControllerAI::GetLookahead() const
{
    const float speed = GetCarSpeed();
    const float top = GetTopSpeed();
    // Share rises with speed too, so the speed term grows with the square of speed: at half of top
    // speed share is 0.5. Below a tenth of top speed, or with no top speed known, it stays at 0.1.
    const float share = top > 0.0f ? std::clamp(speed / top, 0.1f, 1.0f) : 0.1f;
    return LookAheadConst + speed * LOOKAHEAD_FACTOR * share;
}

// Passes no banking table, so the curve counts as flat and the waypoint's own roll is not read
// either.
float TavroCarControllerAI::GetMaxSpeed(int i, float Radius, const TransformList& Waypoints) const
{
    return SpeedLimit(i, Radius, Waypoints, nullptr);
}

float TavroCarControllerAI::GetMaxSpeed(int i, float Radius, const TransformList& Waypoints,
                                        const std::vector<float>& bankedAngle) const
{
    return SpeedLimit(i, Radius, Waypoints, &bankedAngle);
}

float TavroCarControllerAI::SpeedLimit(int i, float Radius, const TransformList& Waypoints,
                                       const std::vector<float>* bankedAngle) const
{
    if (!InRange(Waypoints, i)) return kLargest;
    const auto at = static_cast<std::size_t>(i);

    // "No hill" is the largest float: its crest limit overflows to infinity and sets nothing.
    float crest = kLargest;
    if (_navigateToWaypoints && InRange(_navigateToWaypoints->radiusHill, i)) {
        crest = std::sqrt(_gravity * _navigateToWaypoints->radiusHill[at]);
        if (std::isnan(crest)) crest = kLargest;
    }
    if (std::isnan(Radius)) return kLargest;

    // Banking from the table where it reaches this waypoint, else the waypoint's own roll.
    float thetaDegrees = 0.0f;
    if (bankedAngle && InRange(*bankedAngle, i)) {
        thetaDegrees = (*bankedAngle)[at];
    } else if (bankedAngle && Waypoints[at]) {
        thetaDegrees = Waypoints[at]->localEulerAngles().z;
    }
    const float tanTheta = std::tan(thetaDegrees * kDegToRad);
    // Cornering speed on a banked curve with friction: on the flat with _mu 1, gravity 9.81 and a
    // radius of 50 it is sqrt(490.5), about 22.1. Once _mu * tanTheta passes 1 with both factors
    // positive, the quotient is negative and its root is NaN, which the next line turns into no
    // limit.
    float curve = std::sqrt(_gravity * Radius * (tanTheta + _mu) / (1.0f - _mu * tanTheta));
    if (std::isnan(curve)) curve = kLargest;
    // A finite crest limit takes the place of the curve limit, without a comparison between the
    // two; the curve formula decides only where radiusHill gives no crest.
    return crest < kLargest ? crest : curve;
}

// The override can only lower a limit, and 0 or less switches it off: 20 against a limit of 35
// gives 20, while 40 leaves 35.
float TavroCarControllerAI::TargetSpeed(float limit) const
{
    return speedOverride > 0.0f && speedOverride < limit ? speedOverride : limit;
}

float TavroCarControllerAI::GetAccel()
{
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    const int s = nav.currentWaypointS;
    if (!InRange(maxSpeed, s)) return 0.0f;
    // A reference into the table shared with GetBrake: 0 or less means not yet computed, and a
    // value filled in here, without banking, stays for later calls.
    float& cached = maxSpeed[static_cast<std::size_t>(s)];
    if (cached <= 0.0f) {
        const float radius = InRange(nav.radius, s) ? nav.radius[static_cast<std::size_t>(s)] : kLargest;
        cached = GetMaxSpeed(s, radius, nav.waypoints);
    }
    const float target = TargetSpeed(cached);
    const float v = GetCarSpeed();
    const float m = FullAccelMaring;
    const float floorSpeed = std::max(0.0f, v + m);
    if (target > floorSpeed) return Clamp01(target - floorSpeed + _random.Range(0.0f, humanError));
    if (target == 0.0f) return 0.0f;
    if (v > std::max(0.0f, target - m)) return 0.0f;
    return Clamp01(1.0f - target / v + _random.Range(-humanError, humanError));
}

namespace {

// Distance to brake from v down to g under a deceleration of c + d * speed^2; with no speed
// term (d = 0, or the mass not known yet) the plain (v^2 - g^2) / (2c).
float BrakingLength(float c, float d, float v, float g)
{
    if (!(d > 0.0f) || !std::isfinite(d)) return (v * v - g * g) / (2.0f * c);
    // Integrates v dv / (c + d * v^2) over the braking. From 30 to 20 with c 10 the plain formula
    // gives 25; with d 0.01 this one gives ln(14 / 19) / -0.02, about 15.3. The logarithm is
    // negative when v is above g, so the two signs cancel.
    return std::log((c + g * g * d) / (c + d * v * v)) / (-2.0f * d);
}

} // namespace

// Besides returning the brake it cuts _throttle and rewrites entries of maxSpeed, so it belongs
// after the throttle ramp and after GetAccel has read the table for this step.
float TavroCarControllerAI::GetBrake()
{
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    const auto& waypoints = nav.waypoints;
    const int count = static_cast<int>(waypoints.size());
    const int s = nav.currentWaypointS;
    if (count == 0 || !InRange(maxSpeed, s) || s >= count) return 0.0f;
    float v = GetCarSpeed();
    if (v == 0.0f) v = 1.0f;

    int b = s < count ? s : 0;
    // The limit of the next waypoint moves onto this one; past the end of the lap the next
    // waypoint is waypoint 0.
    int next = s + 1;
    if (next >= count || !InRange(maxSpeed, next)) {
        next = 0;
        b = 0;
    }
    float a = maxSpeed[static_cast<std::size_t>(next)];
    float& here = maxSpeed[static_cast<std::size_t>(s)];
    here = a;
    if (a <= 0.0f) {
        const float radius = InRange(nav.radius, s) ? nav.radius[static_cast<std::size_t>(s)] : kLargest;
        here = a = GetMaxSpeed(s, radius, waypoints, nav.bankedAngle);
    }
    const float target = TargetSpeed(a);
    const float r = isExternalCarPhysics || tireBrakeForce <= 0.0f ? 1.0f : _c / tireBrakeForce;

    engine::Transform* center = GetCenter();
    const auto& bPoint = waypoints[static_cast<std::size_t>(b)];
    if (!center || !bPoint) return 0.0f;
    const float z = center->InverseTransformPoint(bPoint->position()).z;

    if (v >= target) {
        const float limitB = InRange(maxSpeed, b) ? maxSpeed[static_cast<std::size_t>(b)] : target;
        const float brake = std::min(Clamp01(std::abs(v - limitB) * 0.5f), r + 0.1f);
        _throttle *= 1.0f - brake;
        return brake;
    }

    // The longest distance worth searching: a full stop without the speed-squared term, plus 0.9 *
    // v. With v 30, _c 10 and a factor of 1 it is 45 + 27 = 72.
    const float quickRange = AggressivenessOnBrake * _currentSpeedSqr / (2.0f * _c) + 0.9f * v;
    if (!(z < quickRange)) return 0.0f;

    const auto& distance = nav.SegmentDistanceFromStart;
    const auto distanceAt = [&](int i) {
        return InRange(distance, i) ? distance[static_cast<std::size_t>(i)] : 0.0f;
    };
    const float lapEnd = distance.empty() ? 0.0f : distance.back();
    for (int step = 0; step < count; ++step) {
        // Only every fifth waypoint is tested. From 98 on a lap of 100 the next one is 3, and the
        // step counter ends the loop even when no break does.
        b += 5;
        if (b >= count) b -= count;
        if (!InRange(maxSpeed, b)) break;
        float& cached = maxSpeed[static_cast<std::size_t>(b)];
        if (cached <= 0.0f) {
            const float radius = InRange(nav.radius, b) ? nav.radius[static_cast<std::size_t>(b)] : kLargest;
            cached = GetMaxSpeed(b, radius, waypoints, nav.bankedAngle);
        }
        const float g = TargetSpeed(cached);
        // An index below s means the start of the lap was crossed: on a lap of 1000, from 980 to
        // 15, the way is 1000 - 980 + 15 = 35.
        const float e = b < s ? lapEnd - distanceAt(s) + distanceAt(b) : distanceAt(b) - distanceAt(s);
        if (g <= v) {
            const float need = 0.9f * v + AggressivenessOnBrake * BrakingLength(_c, _d, v, g);
            // A zero braking length (standing still at a standing limit) asks for no brake.
            if (need > 0.0f && e <= need) {
                // The brake grows as the waypoint gets closer: with v 30, g 20 and need 52, a
                // distance of 46.8 gives 10 * 0.5 * 0.1 = 0.5. The first waypoint that asks for
                // braking decides, and the throttle is cut by the value before the cap r.
                const float brake = Clamp01(std::abs(v - g) * 0.5f * (1.0f - e / need));
                _throttle = Clamp01(_throttle * (1.0f - brake));
                return std::clamp(brake, 0.0f, r);
            }
        }
        if (!(e < quickRange)) break;
    }
    return 0.0f;
}

// _h is both input and result, so it has to be set afresh before another call: 0.2 becomes 2 *
// exp(-0.0243), about 1.95. _ca must be ready before the refresh, which builds _d from it.
void TavroCarControllerAI::ComputeDownforceConstants()
{
    const float x = 1.5f * _h;
    _h = 2.0f * std::exp(-3.0f * x * x * x * x);
    _ca = _h * _cl + 4.0f * _wingca;
    RefreshBrakingConstants();
}

// With fewer than two friction values the old constants stay. The first value feeds cornering, the
// second braking; limits already stored in maxSpeed are not recomputed here.
void TavroCarControllerAI::RefreshBrakingConstants()
{
    if (_kFriction.size() < 2) return;
    _mu = _kFriction[0] * CorneringSpeedFactor;
    _c = _kFriction[1] * _gravity;
    // Before the mass is known the speed-squared term is left out rather than made infinite.
    _d = _mass > 0.0f ? (_ca * _kFriction[1] + CW) / _mass : 0.0f;
}

// Goes up one gear at most per call, but down as many as the speed asks for. With a shifFactor of
// 0.5 and tops of 30, 45 and 60 for gears 3 to 5, a speed of 14 drops from 5 to 2 in one call.
void TavroCarControllerAI::ShiftGears()
{
    TavroCarControllInput& hub = *_carInputs;
    const auto& speeds = hub.gearSpeedsExternalCarPhysics;
    const int gears = hub.gearRatiosLengthExternalPhysics;
    int g = hub.targetGearExtarnelPhysics;
    const float v = GetCarSpeed();
    const auto topOf = [&](int gear) {
        return InRange(speeds, gear) ? speeds[static_cast<std::size_t>(gear)] : 0.0f;
    };
    if (g != 0 && v >= topOf(g) * shiftUpFactor && g < gears - 1) {
        ++g;
    } else if (g >= 3 && v <= topOf(g) * shifFactor) {
        --g;
        while (g >= 3 && v <= topOf(g) * shifFactor) --g;
        g = std::max(g, TavroCarControllInput::kDriveGear);
    }
    SetTargetGear(g);
}

// Overrides the pedals, steering and gear already worked out, so it must come after them and
// before OutputToHub. Ahead of the start _throttle is left alone; clearing the stuck state keeps
// the wait from counting as being stuck.
void TavroCarControllerAI::Hold()
{
    const bool closed = !waypointscharged || waypointscharged->AutoClose;
    const bool held = (!RaceOpen() && !rollingStart) || (!closed && _endRace && !rollingStart);
    if (!held) return;
    if (!closed && _endRace) _throttle = 0.0f;
    _brake = 1.0f;
    _steering = 0.0f;
    SetTargetGear(TavroCarControllInput::kNeutralGear);
    _resetTimer1 = 0.0f;
    _isStuck = false;
}

void TavroCarControllerAI::OutputToHub()
{
    TavroCarControllInput& hub = *_carInputs;
    if (!hub.carPilot) {
        hub.inputSteer = _steering;
        hub.brake(_brake);
        hub.inputTorque(_throttle);
        return;
    }
    if (autoSteering) hub.inputSteer = _steering;
    if (autoBrake) hub.brake(_brake);
    if (!autoThrottle) return;
    if (autoBrake || isExternalCarPhysics) {
        hub.inputTorque(_throttle);
        return;
    }
    PackageThrottleAid();
}

void TavroCarControllerAI::PackageThrottleAid()
{
    // The computer gives throttle for a human on the package's own physics, and stands back
    // while the human presses a pedal.
    TavroCarControllInput& hub = *_carInputs;
    float humanThrottle = 0.0f;
    float humanBrake = 0.0f;
    if (const TavroPlayerControls* controls = hub.GetPlayerControls()) {
        humanThrottle = controls->controlType == TavroPlayerControlType::Analogue ? controls->Car.throttleInput
                                                                                  : controls->Car.throttle;
        humanBrake = controls->Car.brake;
    }
    const bool pressing = humanThrottle != 0.0f || humanBrake != 0.0f;
    hub.inputTorque(pressing ? 0.0f : _throttle);
    if (!RaceOpen() && !rollingStart) return;
    const bool automaticGearbox = _drivetrain && _drivetrain->automatic;
    if (automaticGearbox && _drivetrain->gear == TavroDrivetrain::kReverse) {
        if (pressing) {
            hub.inputTorque(humanThrottle);
            hub.brake(humanBrake);
        } else {
            hub.inputTorque(_throttle);
        }
        // auto1 is switched on just for the time in reverse. _overrideAutoBrake remembers that it
        // was done here, so leaving reverse undoes this change and no other.
        if (!originalAutoBrake) {
            hub.auto1 = true;
            _overrideAutoBrake = true;
        }
    } else if (_overrideAutoBrake) {
        hub.auto1 = false;
        _overrideAutoBrake = false;
    }
    if (automaticGearbox && _drivetrain->gear <= TavroDrivetrain::kNeutral && !pressing && _throttle > 0.0f &&
        GetCarSpeed() < 1.0f) {
        _drivetrain->gear = TavroDrivetrain::kFirst;
        _drivetrain->gearWanted = TavroDrivetrain::kFirst;
    }
}

void TavroCarControllerAI::ControllerAI()
{
    TavroCarControllInput& hub = *_carInputs;
    const float step = StepTime();
    const bool human = hub.carPilot;
    const bool open = RaceOpen();

    _opponenetAvoidance = GetOpponentsAvoidance();
    const auto& o = _opponenetAvoidance;
    if (!human || (autoThrottle && autoBrake)) CheckDirection(o);

    if (!_isStuck || _justUnstuck) {
        float a = Clamp01(GetAccel());
        // _throttle is clamped to 1, so a plain 1 would not exceed it and the else branch would
        // cut a full throttle. With 2 it keeps rising, and the later clamp holds it at 1.
        if (a == 1.0f) a = 2.0f;
        _inputTorque = a;
        if (a > _throttle) {
            // With a step of 0.02 the throttle rises by 0.1 but falls by 2: it takes 0.2 seconds
            // to open fully and a single step to shut.
            _throttle += step / 0.2f;
        } else {
            _throttle -= step / 0.01f;
        }
        _brake = Clamp01(CollisionPreventBrakeFilter(GetBrake(), o));
        const float grip = _kFriction.size() >= 2 ? (_kFriction[0] + _kFriction[1]) / 2.0f : 1.0f;
        if (_totalGForce.magnitude() > grip && GetCarSpeed() > 2.0f) _throttle -= step / driftingThrotleFactor;
        if (!_onTrack) _throttle *= offTrackThrottleMulpilier;
        if (!hub.onGround && open) {
            // Stamped on every airborne step, so the reduced throttle lasts for jumpThrottleTime
            // from the last moment in the air.
            jumpThrottleTimer = engine::Time::timeSinceLevelLoad();
            wasJumping = true;
        } else if (wasJumping) {
            if (engine::Time::timeSinceLevelLoad() - jumpThrottleTimer < jumpThrottleTime) {
                _throttle *= jumpThrottleMulpilier;
            } else {
                wasJumping = false;
            }
        }
        _throttle = Clamp01(_throttle);
        if ((open || rollingStart) && !human) ShiftGears();
        SteeringCalculation(o);
    }

    if (_justUnstuck) {
        PauseAfterReversing();
    } else {
        _steering = std::clamp(_steering, -1.0f, 1.0f);
    }

    Hold();
    OutputToHub();
    if (!overrideNitroInput) hub.activateNitro = !human && _throttle >= 1.0f && open && racePosition != 1;
}
