#pragma once

// Small car-dynamics components a car template or a tuning overlay can carry: two that adjust
// the vehicle physics while the car drives (CoGController, ThrottleInputOverride) and two tuning
// probes that time how long the followed car stays slow or without wheel spin (TimeBellowSpeed,
// TimeWheelSpin). Nothing else reads their results.

#include "platform/engine/Engine.h"

#include <vector>

namespace engine {
class Rigidbody;
}
namespace ui {
class Text;
}
namespace vehiclephysics {
class VehicleController;
class VehicleStandardInput;
} // namespace vehiclephysics

// Lowers the centre of mass as the car starts to rotate, so that a sliding car does not roll.
class CoGController : public engine::Behaviour {
public:
    float DefaultCOGHeight = 0.4f;
    float TargetCOGHeight = -0.095f;
    float DefaultCOGPosition = 0.4f;
    float TargetCOGPosition = 0.4f;
    float MinSlideToMoveCOG = 1.0f; // squared angular speed, rad^2/s^2
    float MaxSlideToMoveCOG = 5.0f;
    engine::Ref<engine::Rigidbody> _rigidBodyInstance;
    engine::Ref<vehiclephysics::VehicleController> _vehicleControllerInstance;

    void Awake() override;
    void Update() override;
};

// Narrows the throttle range of the human's standard input by speed. Each entry is (squared
// speed in m^2/s^2, throttle fraction), in ascending order of the first value.
class ThrottleInputOverride : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> _rigidBody;
    float _currentVelocity = 0.0f;
    engine::Ref<vehiclephysics::VehicleStandardInput> _stdInput;
    std::vector<engine::Vector2> VelocityVSMinThrottle{{300.0f, 0.25f}};
    std::vector<engine::Vector2> VelocityVSMaxThrottle{{0.0f, 0.25f}, {175.0f, 0.5f}, {250.0f, 1.0f}};

    void Awake() override;
    void FixedUpdate() override;
};

// How long the followed car has been below minSpd.
class TimeBellowSpeed : public engine::Behaviour {
public:
    float minSpd = 0.0f;
    float ellapsedTime = 0.0f;
    engine::Ref<ui::Text> myText;
    bool hasText = false;

    float EllapsedTime() const { return ellapsedTime; }
    void Start() override;
    void Update() override;
};

// How long the followed car has had less wheel spin than minWheelSpinPercentage. The game's
// cars carry none of the racing package's wheels, so for them the time keeps growing.
class TimeWheelSpin : public engine::Behaviour {
public:
    float minWheelSpinPercentage = 0.0f;
    float ellapsedTime = 0.0f;
    engine::Ref<ui::Text> myText;
    bool hasText = false;

    float EllapsedTime() const { return ellapsedTime; }
    void Start() override;
    void Update() override;
};
