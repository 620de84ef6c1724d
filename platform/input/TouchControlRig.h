#pragma once

// The on-screen touch-control rigs: directional arrows, a virtual steering wheel and the tilt
// rig. A rig is a component whose object is shown (active) or hidden; while shown it reads its
// buttons from the touches inside their screen areas and from their keyboard keys, and keeps
// two axes: "Horizontal" (steering) and "Vertical" (throttle positive, brake negative). A
// digital button moves its axis towards full over the axis's rise time and back to rest over
// its fall time. Each rig is an input source the vehicle's standard input can read.
//
// Screen areas are in viewport units (0..1 from the bottom-left corner) of the window whose
// pixel size the input system's touches are measured in (`InputSystem::screenSize`).

#include "platform/engine/Engine.h"
#include "platform/input/Devices.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"

#include <string>
#include <string_view>
#include <vector>

namespace input {

// Seconds a digital input takes to move an axis from rest to full and back; 0 is at once.
struct AxisSettings {
    float digitalRiseTime = 0.0f;
    float digitalFallTime = 0.0f;
};

// A button of a rig: pressed by a touch inside its area or by any of its keys.
struct RigButton {
    engine::Rect area;
    std::vector<Key> keys;
    bool pressed = false;
};

class RigAxis {
public:
    explicit RigAxis(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    float value() const { return value_; }
    AxisSettings settings;
    RigButton positive;
    RigButton negative;

    // Moves the value towards where the buttons point.
    void Step(float deltaTime);
    void Clear() { value_ = 0.0f; }

private:
    std::string name_;
    float value_ = 0.0f;
};

// The wheel of the virtual-wheel rig: a finger that goes down inside its area turns it by the
// change of its angle round the wheel's centre; it springs back when let go. Steering is the
// turn over `maxTurnAngle`.
class TouchSteeringWheel final : public engine::Behaviour {
public:
    engine::Rect area;
    float maxTurnAngle = 200.0f; // degrees of wheel turn for full steering
    float returnSpeed = 720.0f;  // degrees per second back to centre when let go

    float angle() const { return angle_; }
    float steering() const;
    bool held() const { return finger_ >= 0; }

    void Update() override;
    void OnDisable() override;

private:
    int finger_ = -1;
    float lastFingerAngle_ = 0.0f;
    float angle_ = 0.0f;
};

class TouchControlRig final : public engine::Behaviour, public vehiclephysics::VehicleInputSource {
public:
    static constexpr std::string_view HORIZONTAL = "Horizontal";
    static constexpr std::string_view VERTICAL = "Vertical";

    enum class Steering { Buttons, Wheel, None };

    Steering steering = Steering::Buttons;
    engine::Rect area{0.0f, 0.0f, 1.0f, 1.0f}; // the rig's own screen rectangle
    RigAxis horizontal{std::string(HORIZONTAL)};
    RigAxis vertical{std::string(VERTICAL)};
    RigButton handbrake;
    engine::Ref<TouchSteeringWheel> wheel; // Steering::Wheel

    RigAxis* GetAxis(std::string_view name);
    float GetAxisValue(std::string_view name) const;
    bool isShown() const { return isActiveAndEnabled(); }

    void Update() override;
    void OnDisable() override;
    // The rig's axes; zero while hidden.
    vehiclephysics::VehicleInputReading Read() override;

private:
    void ReadButton(RigButton& button) const;
};

// The three rigs with the layout and keys of a desktop screen: arrows and WASD feed the arrow
// and wheel buttons, W/S and the arrow keys the pedals, space the handbrake.
TouchControlRig& BuildDirectionalArrowsRig(engine::GameObject& object);
TouchControlRig& BuildVirtualWheelRig(engine::GameObject& object);
TouchControlRig& BuildTiltRig(engine::GameObject& object);

} // namespace input
