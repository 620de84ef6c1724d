/*
 * Turns pedal, clutch and gear requests into wheel torque once per physics step. Awake derives
 * peak power and hands the hub a top speed per gear position; FixedUpdate settles the gear first,
 * then the throttle, and finally loads the wheels or lets the engine rev alone. A shift spans
 * several steps: gear holds what is engaged, gearWanted what is pending, and changeGearToTarget
 * has to be called again until the two agree. Wheel spin is both read and written here, so it
 * carries engine speed from step to step.
 */
#include "vehicle/TavroDrivetrain.h"

#include "race/TavroCarControllInput.h"
#include "vehicle/TavroWheel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kRadPerSecondToRpm = 60.0f / (2.0f * engine::Mathf::PI);

} // namespace

// ---------------------------------------------------------------- gear change

void TavroDrivetrain::changeGearToTarget(int wantedGear, float shiftSpeed)
{
    gearWanted = wantedGear;
    if (gear == wantedGear) return;
    const float now = engine::Time::time();
    if (gear != kNeutral) {
        if (gear > wantedGear) {
            shiftingDownSoundSignal = true;
            shiftingDown = true;
        } else {
            shiftingUpSoundSignal = true;
            shiftingUp = true;
        }
        // Leaving a gear only drops to neutral and stamps the time. From gear 3 to 4 with
        // shiftSpeed 0.2, the first call sets gear to 1 and a call more than 0.2 s later sets it
        // to 4.
        gear = kNeutral;
        isShiftting = true;
        shiftingSoundSignal = true;
        lastTimeShifted = now;
        return;
    }
    // clutchInput is 1 with the clutch closed and 0 with it open, so a manual clutch must be over
    // 70% open before a gear engages.
    const bool clutchAllows = automaticClucth || clutchInput < 0.3f;
    if (now - lastTimeShifted > shiftSpeed && clutchAllows) {
        gear = gearWanted;
        if (!isShiftting) {
            isShiftting = true;
            shiftingUpSoundSignal = true;
            shiftingSoundSignal = true;
            shiftingUp = true;
        }
        lastTimeShifted = now;
    }
}

void TavroDrivetrain::ShiftUp()
{
    // Only the request moves here; engaging the gear is left to FollowGearRequests. At the last
    // gear nothing happens.
    if (gearWanted < LastGear()) {
        ++gearWanted;
        shiftingUp = true;
        shiftingUpSoundSignal = true;
    }
}

void TavroDrivetrain::ShiftDown()
{
    if (gearWanted - 1 >= 0) {
        --gearWanted;
        shiftingDown = true;
        shiftingDownSoundSignal = true;
    }
}

// ---------------------------------------------------------------- engine model

float TavroDrivetrain::EngineTorque(float engineRpm) const
{
    // Points must be in ascending rpm order, since the first segment reaching engineRpm is used.
    // On the default curve 5000 rpm lies halfway from 4000 to 6000, giving 420 - 20 * 0.5 = 410 N
    // m.
    if (torqueCurve.empty()) return 0.0f;
    if (engineRpm <= torqueCurve.front().rpm) return torqueCurve.front().torque;
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& lo = torqueCurve[i - 1];
        const TorquePoint& hi = torqueCurve[i];
        if (engineRpm <= hi.rpm) {
            const float t = (engineRpm - lo.rpm) / std::max(hi.rpm - lo.rpm, 1.0f);
            return lo.torque + (hi.torque - lo.torque) * t;
        }
    }
    return torqueCurve.back().torque;
}

// First gear with the defaults: 2.1 * 4.5 = 9.45 overall, 7000 rpm is about 733 rad/s, so a 0.34 m
// wheel reaches about 26.4 m/s. The ratio's sign is dropped, so reverse reports a positive speed
// too.
float TavroDrivetrain::GearTopSpeed(int gearIndex, float wheelRadius) const
{
    if (gearIndex < 0 || gearIndex >= static_cast<int>(gearRatios.size())) return 0.0f;
    const float ratio = std::fabs(gearRatios[static_cast<std::size_t>(gearIndex)] * finalDriveRatio);
    if (ratio == 0.0f) return 0.0f;
    return maxRPM / kRadPerSecondToRpm / ratio * wheelRadius;
}

void TavroDrivetrain::Awake()
{
    if (!carInputs) carInputs = GetComponent<TavroCarControllInput>();
    maxPower = 0.0f;
    for (const TorquePoint& point : torqueCurve) {
        maxPower = std::max(maxPower, point.torque * point.rpm / kRadPerSecondToRpm);
    }
    originalPower = maxPower;
    rpm = minRPM;
    // LastGear is -1 for an empty ratio list; the inner max keeps the upper bound from falling
    // below 0, which std::clamp does not allow.
    gear = std::clamp(gear, 0, std::max(LastGear(), 0));
    gearWanted = gear;
    // The computer driver picks gears from the top speed of each one.
    if (carInputs) {
        const float radius = !poweredWheels.empty() && poweredWheels.front() ? poweredWheels.front()->radius : 0.34f;
        carInputs->gearRatiosLengthExternalPhysics = static_cast<int>(gearRatios.size());
        carInputs->maxRpmExternalPhysics = maxRPM;
        carInputs->gearSpeedsExternalCarPhysics.clear();
        for (int g = 0; g < static_cast<int>(gearRatios.size()); ++g) {
            carInputs->gearSpeedsExternalCarPhysics.push_back(GearTopSpeed(g, radius));
        }
    }
}

void TavroDrivetrain::Start()
{
    if (carInputs && carInputs->startEngine) StartEngine();
    lastHubGear_ = carInputs ? carInputs->targetGearExtarnelPhysics : gear;
}

void TavroDrivetrain::AutomaticGearbox(float speed, float driveRpm, float dt)
{
    const TavroCarControllInput* hub = carInputs.get();
    // Neutral or reverse asked for by the hub (the hold before the start, a reverse out of trouble)
    // wins over the gearbox's own choice.
    const int asked = hub ? hub->targetGearExtarnelPhysics : kFirst;
    // Forward unless the hub asks otherwise; a shift under way goes on to its gear.
    int wanted = gearWanted >= kFirst ? gearWanted : kFirst;
    if (asked <= kNeutral) wanted = asked;

    if (autoReverse && hub && hub->carPilot && asked > kNeutral) {
        const bool standing = speed < 1.0f;
        const bool brakeOnly = hub->actualBrake > 0.5f && hub->actualInputTorque < 0.05f;
        // The brake alone, held for over 0.3 s at a standstill, selects reverse; any break in the
        // hold restarts the count. Throttle at a standstill ends reversing. Both pedals are read
        // before FixedUpdate swaps them.
        reverseHeld_ = standing && brakeOnly && !reversing_ ? reverseHeld_ + dt : 0.0f;
        if (reverseHeld_ > 0.3f) reversing_ = true;
        if (reversing_ && standing && hub->actualInputTorque > 0.05f) reversing_ = false;
        if (reversing_) wanted = kReverse;
    } else {
        reversing_ = false;
    }

    if (wanted >= kFirst && gear >= kFirst && gear == gearWanted) {
        if (driveRpm > shiftUpRpm && gear < LastGear()) {
            wanted = gear + 1;
        } else if (driveRpm < shiftDownRpm && gear > kFirst) {
            // Only when the lower gear does not land past the up-shift point at once.
            const float lower = std::fabs(gearRatios[static_cast<std::size_t>(gear - 1)] / gearRatios[static_cast<std::size_t>(gear)]);
            // From position 3 to 2 the engine speeds up by 2.1 / 1.55, about 1.355: 3500 rpm
            // becomes about 4740, under 6600 * 0.95 = 6270, so the shift goes ahead.
            if (driveRpm * lower < shiftUpRpm * 0.95f) wanted = gear - 1;
        }
    }
    // Neutral is included so that the call repeats on later steps until the pending gear engages.
    if (wanted != gear || gear == kNeutral) changeGearToTarget(std::clamp(wanted, 0, LastGear()), shiftTime);
}

void TavroDrivetrain::FollowGearRequests(float speed, float dt)
{
    const TavroCarControllInput* hub = carInputs.get();
    if (!automaticClucth && hub) clutchInput = hub->inputClutch;
    const float driveRpm = std::fabs(rpm);
    if (automatic) {
        AutomaticGearbox(speed, driveRpm, dt);
    } else {
        // Only a change in the hub's request counts, so a gear set through ShiftUp, ShiftDown or
        // changeGearToTarget stands until the hub asks for a different one.
        if (hub && hub->targetGearExtarnelPhysics != lastHubGear_) {
            lastHubGear_ = hub->targetGearExtarnelPhysics;
            gearWanted = std::clamp(lastHubGear_, 0, LastGear());
        }
        if (gear != gearWanted) changeGearToTarget(gearWanted, shiftTime);
    }
    // A shift is over once the wanted gear is engaged.
    if (gear == gearWanted && gear != kNeutral && engine::Time::time() > lastTimeShifted) {
        isShiftting = shiftingUp = shiftingDown = false;
    }
}

float TavroDrivetrain::TractionFactor(float dt)
{
    TavroCarControllInput* hub = carInputs.get();
    if (!hub || !hub->tclEnable || hub->carSpeed < hub->TCLminSPD) {
        tractionCut_ = 0.0f;
        return 1.0f;
    }
    bool slipping = false;
    for (const engine::Ref<TavroWheel>& wheel : poweredWheels) {
        if (wheel && wheel->maxSlip > 0.0f && wheel->slipRatio > wheel->maxSlip) slipping = true;
    }
    // At the default rates the cut reaches 0.9 after 0.09 s of slip and is gone 0.225 s after grip
    // returns. The ceiling of 0.9 leaves a tenth of the pedal even in a long slide.
    tractionCut_ = std::clamp(tractionCut_ + (slipping ? tractionCutRate : -tractionReturnRate) * dt, 0.0f, 0.9f);
    hub->tclTriggered = slipping;
    return 1.0f - tractionCut_;
}

void TavroDrivetrain::FixedUpdate()
{
    const float dt = engine::Time::fixedDeltaTime();
    TavroCarControllInput* hub = carInputs.get();
    const float speed = hub ? hub->carSpeed : 0.0f;
    lastRpm = rpm;
    FollowGearRequests(speed, dt);

    std::vector<TavroWheel*> wheels;
    for (const engine::Ref<TavroWheel>& wheel : poweredWheels) {
        if (wheel) wheels.push_back(wheel.get());
    }
    if (reversing_ && hub) {
        // The pedals swap while reversing: the brake drives, the throttle brakes. The wheels,
        // which run after this, see the swapped pedals.
        std::swap(hub->actualInputTorque, hub->actualBrake);
        for (const engine::Ref<TavroWheel>& wheel : hub->wheels) {
            if (wheel) wheel->brake = hub->actualBrake;
        }
    }
    const float pedal = hub ? std::clamp(hub->actualInputTorque, 0.0f, 1.0f) : 0.0f;
    if (startEngine && engine::Time::time() - crankStarted_ >= crankTime) startEngine = false;
    const bool running = !startEngine;

    throttle = running ? pedal * TractionFactor(dt) : 0.0f;
    throttlePlatePosition = throttle;
    const float ratioGear = gear >= 0 && gear < static_cast<int>(gearRatios.size()) ? gearRatios[static_cast<std::size_t>(gear)] : 0.0f;
    const float ratio = ratioGear * finalDriveRatio;
    const float engagement = automaticClucth ? 1.0f : std::clamp(clutchInput, 0.0f, 1.0f);

    float wheelOmega = 0.0f;
    for (TavroWheel* wheel : wheels) wheelOmega += wheel->angularVelocity;
    if (!wheels.empty()) wheelOmega /= static_cast<float>(wheels.size());
    const float wheelRpm = wheelOmega * ratio * kRadPerSecondToRpm;

    if (!running) {
        // Cranking: the starter brings the engine up to idle.
        rpm = minRPM * std::clamp((engine::Time::time() - crankStarted_) / std::max(crankTime, 0.01f), 0.0f, 1.0f);
        engineLoad = 0.0f;
    }
    // Neutral's ratio of 0 lands here, as does a fully open clutch. The wheel values are zeroed
    // because they would otherwise keep the last engaged step's torque.
    if (ratio == 0.0f || engagement == 0.0f || wheels.empty()) {
        // Disengaged: the engine revs freely towards the throttle's speed.
        if (running) {
            const float free = minRPM + throttle * (maxRPM - minRPM);
            rpm += (free - rpm) * std::clamp(dt * 6.0f, 0.0f, 1.0f);
        }
        engineLoad = throttle;
        for (TavroWheel* wheel : wheels) {
            wheel->driveTorque = wheel->driveFrictionTorque = wheel->drivetrainInertia = 0.0f;
        }
    } else {
        // The automatic clutch slips below the launch speed; above it the engine turns with the
        // wheels.
        const float launch = minRPM + throttle * (launchRpm - minRPM);
        const float engineRpm = running ? std::max(std::fabs(wheelRpm), launch) : std::fabs(wheelRpm);
        const bool limited = engineRpm >= maxRPM;
        const float torque = running && !limited ? EngineTorque(engineRpm) * throttle : 0.0f;
        // With the throttle closed at 3500 of 7000 rpm this is -60 * 0.5 = -30 N m; at full
        // throttle it vanishes.
        const float braking = -engineFriction * std::min(engineRpm / maxRPM, 1.2f) * (1.0f - throttle);
        const float direction = wheelOmega >= 0.0f ? 1.0f : -1.0f; // engine braking opposes the spin
        const float perWheel = static_cast<float>(wheels.size());
        // In first at 4000 rpm and full throttle, two wheels get 420 * 0.9 * 9.45 / 2, about 1786
        // N m each. The ratio keeps its sign here so that reverse drives backwards; drag takes its
        // sign from direction instead.
        const float drive = torque * efficiency * ratio * engagement / perWheel;
        const float drag = braking * std::fabs(ratio) * direction * engagement / perWheel;
        // Engine inertia felt at the wheels grows with the square of the ratio: 0.2 * 9.45 * 9.45
        // / 2 is about 8.9 kg m^2 per wheel in first.
        const float lineInertia = engineInertia * ratio * ratio * engagement / perWheel;
        float axle = 0.0f;
        for (TavroWheel* wheel : wheels) {
            wheel->driveTorque = drive;
            wheel->driveFrictionTorque = drag;
            wheel->drivetrainInertia = lineInertia;
            wheel->angularVelocity += (drive + drag) * dt / (wheel->inertia + lineInertia);
            axle += wheel->angularVelocity;
        }
        // A locked axle: both driven wheels turn together.
        axle /= perWheel;
        for (TavroWheel* wheel : wheels) wheel->angularVelocity = axle;
        if (running) rpm = std::min(engineRpm, maxRPM * 1.02f);
        engineLoad = throttle;
    }

    float slip = 0.0f;
    // Absolute values keep opposite slips from cancelling out; TavroPlayerControls::BrakeRamp
    // chooses its times by this average.
    for (TavroWheel* wheel : wheels) slip += std::fabs(wheel->slipRatio);
    slipRatio = wheels.empty() ? 0.0f : slip / static_cast<float>(wheels.size());
}
