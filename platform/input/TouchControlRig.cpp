/*
 * Reads on-screen controls and their keys into steering, throttle and handbrake values. Each frame
 * the rig's Update refreshes its buttons from keys and touches, then steps both axes towards them,
 * while the steering wheel follows one finger in an Update of its own. Read combines the results
 * for the vehicle, choosing between wheel and buttons by the steering mode. Touch positions arrive
 * in pixels and are compared with areas only after ToViewport. The builders at the end assemble
 * the three layouts.
 */
#include "platform/input/TouchControlRig.h"

#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace input {

namespace {

engine::Vector2 ToViewport(engine::Vector2 pixels)
{
    // With no known size every touch reads as outside every area.
    const engine::Vector2 size = InputSystem::Current().screenSize;
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return {-1.0f, -1.0f};
    }
    return {pixels.x / size.x, pixels.y / size.y};
}

// A lifted or cancelled touch can still be in the list, but no longer presses anything.
bool IsDown(const Touch& touch)
{
    return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
}

// Grows anticlockwise from the right-hand side, between -180 and 180.
float DegreesAround(engine::Vector2 centre, engine::Vector2 point)
{
    return std::atan2(point.y - centre.y, point.x - centre.x) * 57.2957795f;
}

} // namespace

void RigAxis::Step(float deltaTime)
{
    const float target = (positive.pressed ? 1.0f : 0.0f) - (negative.pressed ? 1.0f : 0.0f);
    if (target == value_) {
        return;
    }
    // Moving away from rest rises; moving back towards rest (or through it) falls.
    const bool rising = target != 0.0f && (value_ == 0.0f || (target > 0.0f) == (value_ > 0.0f));
    // Reversing uses both times: at 0.6 with the negative button pressed the value drops at the
    // fall rate, and once it is at or below 0 it goes on to -1 at the rise rate.
    const float time = rising ? settings.digitalRiseTime : settings.digitalFallTime;
    // A zero time jumps to the target even in a frame without elapsed time; otherwise such a frame
    // leaves the value alone.
    if (time <= 0.0f || deltaTime <= 0.0f) {
        value_ = time <= 0.0f ? target : value_;
        return;
    }
    const float step = deltaTime / time;
    value_ = value_ < target ? std::min(value_ + step, target) : std::max(value_ - step, target);
}

// Positive is right: 100 degrees of a 200-degree maximum gives 0.5. A maximum of 0 gives no
// steering instead of a division by zero.
float TouchSteeringWheel::steering() const
{
    return maxTurnAngle > 0.0f ? std::clamp(angle_ / maxTurnAngle, -1.0f, 1.0f) : 0.0f;
}

void TouchSteeringWheel::Update()
{
    const InputSystem& system = InputSystem::Current();
    const engine::Vector2 centre = area.center();
    const Touch* holding = nullptr;
    for (const Touch& touch : system.touches()) {
        // Only a touch that begins inside the area takes the wheel, and only while no other holds
        // it. After that the finger may leave the area and still steer.
        if (finger_ < 0 && touch.phase == TouchPhase::Began && area.Contains(ToViewport(touch.position))) {
            finger_ = touch.fingerId;
            lastFingerAngle_ = DegreesAround(centre, ToViewport(touch.position));
        }
        if (touch.fingerId == finger_) {
            holding = &touch;
        }
    }
    if (holding != nullptr && IsDown(*holding)) {
        const float now = DegreesAround(centre, ToViewport(holding->position));
        // Clockwise (a falling angle) turns right.
        float turn = lastFingerAngle_ - now;
        // Takes the short way round where the angle wraps: from -179 to 179 the difference is
        // -358, which becomes a right turn of 2 degrees.
        turn = std::remainder(turn, 360.0f);
        lastFingerAngle_ = now;
        // Turn beyond the stop is not stored, so turning back takes effect at once.
        angle_ = std::clamp(angle_ + turn, -maxTurnAngle, maxTurnAngle);
        return;
    }
    // Reached when the finger lifts, is cancelled or drops out of the list. At 720 degrees per
    // second a 0.02 s frame brings the wheel back 14.4 degrees, halting at the centre.
    finger_ = -1;
    const float back = returnSpeed * engine::Time::deltaTime();
    angle_ = angle_ > 0.0f ? std::max(angle_ - back, 0.0f) : std::min(angle_ + back, 0.0f);
}

void TouchSteeringWheel::OnDisable()
{
    finger_ = -1;
    angle_ = 0.0f;
}

// Null for any other name; the pointer refers to the rig's own member and lives as long as the
// rig.
RigAxis* TouchControlRig::GetAxis(std::string_view name)
{
    if (name == HORIZONTAL) {
        return &horizontal;
    }
    if (name == VERTICAL) {
        return &vertical;
    }
    return nullptr;
}

float TouchControlRig::GetAxisValue(std::string_view name) const
{
    if (name == HORIZONTAL) {
        if (steering == Steering::Wheel) {
            // The wheel under a finger, else the keys.
            const float turned = wheel ? wheel->steering() : 0.0f;
            // The larger deflection wins, and a tie goes to the wheel: 0.3 on the wheel against a
            // fully pressed key gives the key's value.
            return std::fabs(turned) >= std::fabs(horizontal.value()) ? turned : horizontal.value();
        }
        return steering == Steering::Buttons ? horizontal.value() : 0.0f;
    }
    return name == VERTICAL ? vertical.value() : 0.0f;
}

void TouchControlRig::ReadButton(RigButton& button) const
{
    const InputSystem& system = InputSystem::Current();
    // Computed afresh each frame, so a button with neither key nor touch lets go by itself.
    button.pressed = std::any_of(button.keys.begin(), button.keys.end(),
                                 [&](Key key) { return system.keyboard.GetKey(key); });
    for (const Touch& touch : system.touches()) {
        if (IsDown(touch) && button.area.Contains(ToViewport(touch.position))) {
            button.pressed = true;
        }
    }
}

void TouchControlRig::Update()
{
    // Buttons are read before the axes step, so a press moves its axis in the same frame.
    for (RigButton* button : {&horizontal.positive, &horizontal.negative, &vertical.positive, &vertical.negative, &handbrake}) {
        ReadButton(*button);
    }
    const float dt = engine::Time::deltaTime();
    horizontal.Step(dt);
    vertical.Step(dt);
}

// Without this, a button held while the rig is hidden would still count when it is shown again.
void TouchControlRig::OnDisable()
{
    for (RigButton* button : {&horizontal.positive, &horizontal.negative, &vertical.positive, &vertical.negative, &handbrake}) {
        button->pressed = false;
    }
    horizontal.Clear();
    vertical.Clear();
}

vehiclephysics::VehicleInputReading TouchControlRig::Read()
{
    if (!isShown()) {
        return {};
    }
    // Throttle carries the whole vertical axis, from -1 to 1, so the brake pedal shows up as
    // negative throttle and `brake` stays 0.
    return {.steer = GetAxisValue(HORIZONTAL), .throttle = GetAxisValue(VERTICAL), .brake = 0.0f,
            .handbrake = handbrake.pressed ? 1.0f : 0.0f};
}

namespace {

void Pedals(TouchControlRig& rig)
{
    rig.vertical.positive = {{0.84f, 0.05f, 0.13f, 0.3f}, {SDL_SCANCODE_UP, SDL_SCANCODE_W}};
    rig.vertical.negative = {{0.70f, 0.05f, 0.13f, 0.22f}, {SDL_SCANCODE_DOWN, SDL_SCANCODE_S}};
    rig.handbrake = {{0.70f, 0.29f, 0.13f, 0.1f}, {SDL_SCANCODE_SPACE}};
}

// Sets only the keys, so areas assigned by the caller remain.
void SteerKeys(TouchControlRig& rig)
{
    rig.horizontal.negative.keys = {SDL_SCANCODE_LEFT, SDL_SCANCODE_A};
    rig.horizontal.positive.keys = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D};
}

} // namespace

// The axis times stay at their default of 0 in all three rigs, so buttons act at full strength at
// once.
TouchControlRig& BuildDirectionalArrowsRig(engine::GameObject& object)
{
    auto& rig = object.AddComponent<TouchControlRig>();
    rig.steering = TouchControlRig::Steering::Buttons;
    rig.horizontal.negative.area = {0.03f, 0.05f, 0.13f, 0.22f};
    rig.horizontal.positive.area = {0.17f, 0.05f, 0.13f, 0.22f};
    SteerKeys(rig);
    Pedals(rig);
    return rig;
}

TouchControlRig& BuildVirtualWheelRig(engine::GameObject& object)
{
    auto& rig = object.AddComponent<TouchControlRig>();
    rig.steering = TouchControlRig::Steering::Wheel;
    engine::GameObject& wheelObject = engine::GameObject::Create("SteeringWheel", &object.transform());
    auto& wheel = wheelObject.AddComponent<TouchSteeringWheel>();
    wheel.area = {0.02f, 0.03f, 0.3f, 0.45f};
    rig.wheel = &wheel;
    SteerKeys(rig);
    Pedals(rig);
    return rig;
}

TouchControlRig& BuildTiltRig(engine::GameObject& object)
{
    auto& rig = object.AddComponent<TouchControlRig>();
    // Makes the rig report 0 for steering; only pedals and handbrake give values.
    rig.steering = TouchControlRig::Steering::None;
    Pedals(rig);
    return rig;
}

} // namespace input
