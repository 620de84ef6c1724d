/*
 * Runs the input frame: queued device events are applied to the keyboard, touches and controllers,
 * then named buttons and each player's actions are sampled from the result. BeginFrame drives this
 * and calls Apply per event in queue order. Apply also keeps the player and controller lists in
 * step with the connected joysticks, and ReadElement turns a player's binding into a number.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

namespace input {

// Built on first use; the constructor hooks the frame step and the reset into the engine, so
// nothing is applied before the first call.
InputSystem& InputSystem::Current()
{
    static InputSystem system;
    return system;
}

InputSystem::InputSystem()
{
    system_ = engine::Engine::AddSystem(engine::FramePhase::BeginFrame, [this] { BeginFrame(); }, ApplyOrder);
    engine::Engine::onReset().Add([this] { Reset(); });
}

const Joystick* InputSystem::FindJoystick(int id) const
{
    auto it = std::find_if(joysticks_.begin(), joysticks_.end(), [id](const Joystick& j) { return j.id() == id; });
    return it == joysticks_.end() ? nullptr : &*it;
}

// The pointer lasts only until a controller is added or removed, as the vector may then move its
// elements.
Joystick* InputSystem::FindJoystickMutable(int id)
{
    return const_cast<Joystick*>(std::as_const(*this).FindJoystick(id));
}

void InputSystem::SetVibration(int controllerId, float lowFrequency, float highFrequency, float seconds)
{
    if (FindJoystick(controllerId) == nullptr || !rumbleHandler) {
        return;
    }
    // Strengths are limited to 0..1 and a negative duration becomes 0: a strength of 1.5 for -2
    // seconds reaches the handler as 1 for 0 seconds.
    rumbleHandler({controllerId, std::clamp(lowFrequency, 0.0f, 1.0f), std::clamp(highFrequency, 0.0f, 1.0f),
                   std::max(seconds, 0.0f)});
}

void InputSystem::BeginFrame()
{
    // Per-frame state is cleared before the events are applied; done afterwards, it would wipe the
    // key edges, wheel and text they bring.
    keyboard.BeginFrame();
    scrollDelta_ = {};
    inputString_.clear();
    // A finished touch stays in the list for the one frame in which it is reported, and goes here
    // at the start of the next.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
    }
    // Handlers of the connection events may queue more; those wait for the next frame.
    std::vector<DeviceEvent> events = std::exchange(queued_, {});
    for (const DeviceEvent& event : events) {
        Apply(event);
    }
    // Comes after the events so that the button snapshot holds this frame's state.
    named.BeginFrame();
    controls.LoadUserDataWhenReady();
    for (Player& player : controls.players) {
        player.UpdateActions(controls.actionIds, [this](ControllerIdentifier c, const ActionElementMap& b) {
            return ReadElement(c, b);
        });
    }
}

// Keys and buttons read as 0 or 1, axes as the stored value; the binding's range, pole and invert
// are not applied here. Mouse and custom controllers, and joysticks no longer connected, read 0.
float InputSystem::ReadElement(ControllerIdentifier controller, const ActionElementMap& binding) const
{
    if (controller.controllerType == ControllerType::Keyboard) {
        // A key pressed and let go within one frame (a slow frame, a quick tap) counts for that
        // frame, so that the press is not lost.
        const Key key = static_cast<Key>(binding.keyCode);
        return keyboard.GetKey(key) || keyboard.GetKeyDown(key) ? 1.0f : 0.0f;
    }
    if (controller.controllerType != ControllerType::Joystick) {
        return 0.0f;
    }
    const Joystick* joystick = FindJoystick(controller.controllerId);
    if (joystick == nullptr) {
        return 0.0f;
    }
    if (binding.elementType == ControllerElementType::Axis) {
        return joystick->GetAxis(static_cast<Axis>(binding.elementIdentifierId));
    }
    return joystick->GetButton(static_cast<Button>(binding.elementIdentifierId)) ? 1.0f : 0.0f;
}

void InputSystem::Apply(const DeviceEvent& event)
{
    using Kind = DeviceEvent::Kind;
    switch (event.kind) {
    case Kind::KeyDown:
        keyboard.Press(static_cast<Key>(event.code));
        break;
    case Kind::KeyUp:
        keyboard.Release(static_cast<Key>(event.code));
        break;
    case Kind::FocusLost:
        keyboard.ReleaseAll();
        for (Touch& touch : touches_) {
            // Marked rather than erased, so that this frame can still see the touches end.
            touch.phase = TouchPhase::Canceled;
        }
        break;
    case Kind::MouseHover:
        mousePosition_ = event.position;
        break;
    case Kind::Scroll:
        scrollDelta_ += event.position;
        break;
    case Kind::TextInput:
        inputString_ += event.text;
        break;
    case Kind::PointerDown: {
        if (event.code == 0) mousePosition_ = event.position;
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == event.code; });
        if (it == touches_.end()) {
            touches_.push_back({event.code, event.position, {}, TouchPhase::Began});
        }
        break;
    }
    case Kind::PointerMove:
    case Kind::PointerUp:
        if (event.code == 0 && event.kind == Kind::PointerMove) mousePosition_ = event.position;
        for (Touch& touch : touches_) {
            if (touch.fingerId != event.code || touch.phase == TouchPhase::Ended) {
                continue;
            }
            // Adds up over several moves in one frame: x going from 10 to 14 and then to 20 gives
            // 4 + 6 = 10.
            touch.deltaPosition += event.position - touch.position;
            touch.position = event.position;
            if (event.kind == Kind::PointerUp) {
                touch.phase = TouchPhase::Ended;
            } else if (touch.phase != TouchPhase::Began) {
                // A touch that moves in the frame it began keeps Began, so its start is not
                // missed.
                touch.phase = TouchPhase::Moved;
            }
        }
        break;
    case Kind::ControllerAdded:
        // A second announcement of the same id is ignored, so a joystick is listed once. If there
        // are players, the first one gets the controller and its default maps before listeners are
        // told.
        if (FindJoystick(event.device) == nullptr) {
            joysticks_.emplace_back(event.controller);
            if (!controls.players.empty()) {
                Player& player = controls.players.front();
                player.joystickIds.push_back(event.device);
                controls.AssignDefaultMaps(player, {ControllerType::Joystick, event.device});
            }
            controls.controllers.push_back({ControllerType::Joystick, event.device});
            connected_.Invoke(event.controller);
        }
        break;
    case Kind::ControllerRemoved: {
        auto it = std::find_if(joysticks_.begin(), joysticks_.end(), [&](const Joystick& j) { return j.id() == event.device; });
        if (it == joysticks_.end()) {
            break;
        }
        // Copied before the erase, which destroys the joystick, because the listeners still need
        // its names.
        const ControllerInfo info{it->id(), it->name(), it->hardwareName(), it->hardwareIdentifier()};
        joysticks_.erase(it);
        for (Player& player : controls.players) {
            std::erase(player.joystickIds, event.device);
        }
        std::erase(controls.controllers, ControllerIdentifier{ControllerType::Joystick, event.device});
        disconnected_.Invoke(info);
        break;
    }
    case Kind::ButtonDown:
    case Kind::ButtonUp:
        if (Joystick* joystick = FindJoystickMutable(event.device)) {
            joystick->SetButton(static_cast<Button>(event.code), event.kind == Kind::ButtonDown);
        }
        break;
    case Kind::AxisMotion:
        if (Joystick* joystick = FindJoystickMutable(event.device)) {
            joystick->SetAxis(static_cast<Axis>(event.code), event.value);
        }
        break;
    case Kind::Acceleration:
        accelerometer.present = true;
        accelerometer.acceleration = event.acceleration;
        break;
    }
}

// The keyboard and the joystick list are emptied in place, since named goes on reading these same
// members. Events still queued are discarded, and listeners of both connection events are dropped.
void InputSystem::Reset()
{
    keyboard = Keyboard{};
    accelerometer = Accelerometer{};
    screenSize = {};
    controls = ControllerInput{};
    queued_.clear();
    touches_.clear();
    mousePosition_.reset();
    scrollDelta_ = {};
    inputString_.clear();
    joysticks_.clear();
    named.Reset();
    connected_.Clear();
    disconnected_.Clear();
}

} // namespace input
