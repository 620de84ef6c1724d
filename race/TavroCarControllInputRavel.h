#pragma once

// The adapter between the race engine's input hub and the car's VehicleController. While the
// computer drives the car it feeds the controller from the hub every physics step and keeps the
// human's standard input off; while a human drives, the standard input is in charge and the
// adapter only steps in for the computer's driving aids. It also tells the computer driver the
// fixed characteristics of this physics: grip, steering lock and a three-gear layout.

#include "platform/engine/Engine.h"

#include <vector>

namespace vehiclephysics {
class VehicleController;
class VehicleStandardInput;
} // namespace vehiclephysics

class TavroCarControllerAI;
class TavroCarControllInput;

class TavroCarControllInputRavel : public engine::Behaviour {
public:
    // What the adapter tells the driver about the vehicle physics.
    static constexpr float kTopSpeed = 150.0f;
    static constexpr float kMaxSteerLock = 28.0f;
    static constexpr int kGearCount = 3;
    static constexpr float kMaxRpm = 1000.0f;
    // Throttle and brake rise per physics step while an arrow is held (aided human).
    static constexpr float kKeyRamp = 0.05f;

    float airDrag = 0.0f;
    std::vector<engine::Ref<engine::Transform>> frontWheels;
    engine::Ref<TavroCarControllerAI> carAI;
    // Grip the driver plans with: [0] cornering, [1] braking, as multiples of gravity; and the
    // ground-effect, lift and wing coefficients of its downforce term. Template data: the race
    // car templates set them per class from the vehicle's measured handling.
    std::vector<float> kfriction{1.0f, 1.0f};
    float groundEffectHeight = 0.2f;
    float liftCoefficient = 0.3f;
    float wingCoefficient = 1.0f;
    engine::Ref<vehiclephysics::VehicleController> drivetrain;
    engine::Ref<TavroCarControllInput> carInputs;
    engine::Ref<vehiclephysics::VehicleStandardInput> VehicleStandardInputInstance;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    bool AnyAid() const;
    void ComputerStep();
    void AidedHumanStep();

    float keyedThrottle_ = 0.0f;
    float keyedBrake_ = 0.0f;
};
