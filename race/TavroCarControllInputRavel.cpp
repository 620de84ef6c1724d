/*
 * Feeds the vehicle controller from the hub, or leaves it to the standard input when a human
 * drives without aids. Awake collects the components and passes tuning values to the computer
 * driver, and Start fills in the hub's gear and engine limits. Each physics step then picks one
 * writer: the standard input, AidedHumanStep for a human with an aid, or ComputerStep. The
 * standard input is switched off in the last two cases so that two sources do not write the same
 * channels.
 */
#include "race/TavroCarControllInputRavel.h"

#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"

#include <algorithm>

void TavroCarControllInputRavel::Awake()
{
    if (!drivetrain) drivetrain = GetComponent<vehiclephysics::VehicleController>();
    if (!VehicleStandardInputInstance) VehicleStandardInputInstance = GetComponent<vehiclephysics::VehicleStandardInput>();
    if (!carInputs) carInputs = GetComponent<TavroCarControllInput>();
    if (!carAI) carAI = GetComponent<TavroCarControllerAI>();
    if (carAI) {
        carAI->_kFriction = kfriction;
        carAI->_h = groundEffectHeight;
        carAI->_cl = liftCoefficient;
        carAI->_wingca = wingCoefficient;
    }
    // Written in Awake because the hub's Start replaces a top speed of 0 with its own fallback.
    if (carInputs) carInputs->topSpeed = kTopSpeed;
}

void TavroCarControllInputRavel::Start()
{
    if (VehicleStandardInputInstance && carInputs) {
        VehicleStandardInputInstance->SetEnabled(carInputs->carPilot && !AnyAid());
    }
    if (carAI) {
        carAI->TavroWheelsCenter(frontWheels);
        carAI->_maxSteerLock = kMaxSteerLock;
    }
    if (carInputs) {
        // This count bounds the hub's target gear in shiftUp and shiftDown.
        carInputs->gearRatiosLengthExternalPhysics = kGearCount;
        carInputs->maxRpmExternalPhysics = kMaxRpm;
        carInputs->gearSpeedsExternalCarPhysics.assign(kGearCount, 0.0f);
    }
}

bool TavroCarControllInputRavel::AnyAid() const
{
    return carInputs && (carInputs->auto1 || carInputs->auto2 || carInputs->auto3);
}

void TavroCarControllInputRavel::FixedUpdate()
{
    if (!carInputs || !drivetrain) return;
    if (carInputs->carPilot) {
        // Start decided this once, but the aids can change while driving, so the standard input is
        // switched back on when the last aid goes off.
        if (VehicleStandardInputInstance && !VehicleStandardInputInstance->enabled() && !AnyAid()) {
            VehicleStandardInputInstance->SetEnabled(true);
        }
        if (AnyAid()) {
            // The adapter reads the human's hands itself for the channels without an aid; a
            // standard input left on would overwrite the aided channels after this step.
            if (VehicleStandardInputInstance && VehicleStandardInputInstance->enabled()) {
                VehicleStandardInputInstance->SetEnabled(false);
            }
            AidedHumanStep();
        }
        return;
    }
    ComputerStep();
    if (VehicleStandardInputInstance && VehicleStandardInputInstance->enabled()) {
        VehicleStandardInputInstance->SetEnabled(false);
    }
}

void TavroCarControllInputRavel::ComputerStep()
{
    vehiclephysics::VehicleController& car = *drivetrain;
    car.steerInput = carInputs->inputSteer;
    car.handbrakeInput = carInputs->handbrake;
    // A rolling start lets the car drive before canRace is set.
    const bool rolling = carAI && carAI->rollingStart;
    if (TavroStatistics::canRace || rolling) {
        // Reverse and neutral both drive backwards: the vehicle physics has no neutral of its own.
        const bool backwards = carInputs->targetGearExtarnelPhysics <= TavroCarControllInput::kNeutralGear;
        // Throttle carries the direction as its sign: a torque of 0.6 becomes -0.6 in gear 0 or 1
        // and stays 0.6 in gear 2.
        car.throttleInput = backwards ? -carInputs->actualInputTorque : carInputs->actualInputTorque;
        car.brakeInput = carInputs->actualBrake;
    } else {
        // Holds the car on full brake until the race is open; steering and handbrake above still
        // pass through.
        car.throttleInput = 0.0f;
        car.brakeInput = 1.0f;
    }
}

void TavroCarControllInputRavel::AidedHumanStep()
{
    vehiclephysics::VehicleController& car = *drivetrain;
    // The human's hands, as the standard input would read them.
    vehiclephysics::VehicleInputReading hands;
    if (VehicleStandardInputInstance) {
        const auto& own = VehicleStandardInputInstance->source;
        // The component's own source wins over the shared default. With neither, hands keeps its
        // initial values.
        const auto& from = own ? own : vehiclephysics::VehicleStandardInput::DefaultSource();
        if (from) hands = from->Read();
    }
    const bool upHeld = hands.throttle > 0.0f;
    // A negative throttle counts as braking, so a single axis can work both pedals.
    const bool downHeld = hands.brake > 0.0f || hands.throttle < 0.0f;

    // Keyed pedals rise while held and keep their value when released.
    keyedThrottle_ = std::clamp(keyedThrottle_ + (upHeld ? kKeyRamp : 0.0f), 0.0f, 1.0f);
    keyedBrake_ = std::clamp(keyedBrake_ + (downHeld ? kKeyRamp : 0.0f), 0.0f, 1.0f);
    // Each aid replaces one channel: with only auto1 on, the brake comes from the hub while
    // throttle and steering stay with the human. The clamp also covers hub pedals, which can be
    // written unclamped.
    car.throttleInput = std::clamp(carInputs->auto3 ? carInputs->actualInputTorque : keyedThrottle_, 0.0f, 1.0f);
    car.brakeInput = std::clamp(carInputs->auto1 ? carInputs->actualBrake : keyedBrake_, 0.0f, 1.0f);
    car.steerInput = carInputs->auto2 ? carInputs->inputSteer : std::clamp(hands.steer, -1.0f, 1.0f);
    // No aid covers the handbrake, so it comes from the hub in every case.
    car.handbrakeInput = carInputs->handbrake;
}
