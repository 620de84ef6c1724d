#pragma once

// The raw devices of the input layer: keyboard, mouse (read as one touch), game controllers and
// the accelerometer, and the device events that change them. The SDL event pump and the scripted
// source both produce DeviceEvents, so a test drives exactly the path a window does.

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <array>
#include <bitset>
#include <string>
#include <utility>

namespace input {

using Key = SDL_Scancode;
using Button = SDL_GameControllerButton;
using Axis = SDL_GameControllerAxis;

// Per key, per frame: held, went down this frame, went up this frame.
class Keyboard {
public:
    bool GetKey(Key key) const { return Valid(key) && held_[key]; }
    bool GetKeyDown(Key key) const { return Valid(key) && down_[key]; }
    bool GetKeyUp(Key key) const { return Valid(key) && up_[key]; }
    bool AnyKey() const { return held_.any(); }

    void BeginFrame();
    void Press(Key key);
    void Release(Key key);
    void ReleaseAll();

private:
    static bool Valid(Key key) { return key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES; }

    std::bitset<SDL_NUM_SCANCODES> held_;
    std::bitset<SDL_NUM_SCANCODES> down_;
    std::bitset<SDL_NUM_SCANCODES> up_;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Positions in pixels from the bottom-left corner of the window.
struct Touch {
    int fingerId = 0;
    engine::Vector2 position;
    engine::Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// How a game controller names itself: `name` is the controller's mapped name, `hardwareName`
// the device's own, `hardwareIdentifier` its family ("PS4", "XboxOne", "SwitchPro", ...).
struct ControllerInfo {
    int id = 0;
    std::string name;
    std::string hardwareName;
    std::string hardwareIdentifier;
};

class Joystick {
public:
    explicit Joystick(ControllerInfo info) : info_(std::move(info)) {}

    int id() const { return info_.id; }
    const std::string& name() const { return info_.name; }
    const std::string& hardwareName() const { return info_.hardwareName; }
    const std::string& hardwareIdentifier() const { return info_.hardwareIdentifier; }

    bool GetButton(Button button) const { return ValidButton(button) && buttons_[button]; }
    // -1..1 for sticks, 0..1 for triggers.
    float GetAxis(Axis axis) const { return ValidAxis(axis) ? axes_[axis] : 0.0f; }

    void SetButton(Button button, bool held);
    void SetAxis(Axis axis, float value);

private:
    static bool ValidButton(Button b) { return b > SDL_CONTROLLER_BUTTON_INVALID && b < SDL_CONTROLLER_BUTTON_MAX; }
    static bool ValidAxis(Axis a) { return a > SDL_CONTROLLER_AXIS_INVALID && a < SDL_CONTROLLER_AXIS_MAX; }

    ControllerInfo info_;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons_{};
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axes_{};
};

// In units of g; a desktop has none and reads zero.
struct Accelerometer {
    bool present = false;
    engine::Vector3 acceleration;
};

struct DeviceEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        PointerDown,
        PointerMove,
        PointerUp,
        ControllerAdded,
        ControllerRemoved,
        ButtonDown,
        ButtonUp,
        AxisMotion,
        Acceleration,
        FocusLost, // the window lost the keyboard: everything held is let go
        MouseHover, // the mouse moved with no button held (position)
        Scroll,     // the wheel turned (position: notches, y away from the player)
        TextInput,  // characters typed (text, UTF-8)
    };

    Kind kind = Kind::KeyDown;
    int code = 0;   // key, button, axis or finger id
    int device = 0; // controller id
    float value = 0.0f;
    engine::Vector2 position;
    engine::Vector3 acceleration;
    ControllerInfo controller; // ControllerAdded
    std::string text;          // TextInput

    static DeviceEvent Make(Kind kind, int code = 0, int device = 0)
    {
        DeviceEvent event;
        event.kind = kind;
        event.code = code;
        event.device = device;
        return event;
    }
    static DeviceEvent KeyDown(Key key) { return Make(Kind::KeyDown, key); }
    static DeviceEvent KeyUp(Key key) { return Make(Kind::KeyUp, key); }
    static DeviceEvent ButtonDown(int device, Button b) { return Make(Kind::ButtonDown, b, device); }
    static DeviceEvent ButtonUp(int device, Button b) { return Make(Kind::ButtonUp, b, device); }
    static DeviceEvent AxisMotion(int device, Axis a, float value)
    {
        DeviceEvent event = Make(Kind::AxisMotion, a, device);
        event.value = value;
        return event;
    }
    static DeviceEvent Pointer(Kind kind, int finger, engine::Vector2 at)
    {
        DeviceEvent event = Make(kind, finger);
        event.position = at;
        return event;
    }
    static DeviceEvent Added(ControllerInfo info)
    {
        DeviceEvent event = Make(Kind::ControllerAdded, 0, info.id);
        event.controller = std::move(info);
        return event;
    }
    static DeviceEvent Removed(int device) { return Make(Kind::ControllerRemoved, 0, device); }
    static DeviceEvent Hover(engine::Vector2 at)
    {
        DeviceEvent event = Make(Kind::MouseHover);
        event.position = at;
        return event;
    }
    static DeviceEvent Scroll(engine::Vector2 notches)
    {
        DeviceEvent event = Make(Kind::Scroll);
        event.position = notches;
        return event;
    }
    static DeviceEvent Text(std::string typed)
    {
        DeviceEvent event = Make(Kind::TextInput);
        event.text = std::move(typed);
        return event;
    }
};

} // namespace input
