#pragma once

// The named input axes and virtual buttons of the input configuration, and keys by the engine's
// key-code numbers (32 space, 97..122 the letters, 273..276 the arrows, 304 left shift, 306 left
// control, ...), all read from the devices of this frame.
//
//     const input::NamedInputs& named = input::InputSystem::Current().named;
//     named.GetAxis("Horizontal");      // -1..1: left/right arrows, left stick
//     named.GetAxis("Vertical1");       // a pedal: -1 at rest, 1 fully pressed
//     named.GetButtonDown("ShiftUp");
//
// Axes: "Horizontal" (arrows, left stick x); the pedals "Vertical1" (throttle: up arrow, right
// trigger), "Vertical2" (brake: down arrow, left trigger) and "Clutch" (S key), each resting at
// -1 so that (axis + 1) / 2 reads a released pedal as 0. Buttons: "Vertical1" (controller A),
// "Vertical2" (X), "Jump" (B), "ShiftUp" (A key, right shoulder), "ShiftDown" (Z key, left
// shoulder), "Clutch" (S key), "StartEngine" (Q key, Back), "Nitro" (left control, Y), "Siren"
// (E key). An unknown name reads 0 and never pressed.

#include "platform/input/Devices.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace input {

class NamedInputs {
public:
    NamedInputs(const Keyboard& keyboard, const std::vector<Joystick>& joysticks)
        : keyboard_(keyboard), joysticks_(joysticks)
    {
    }

    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    bool GetKey(int keyCode) const;
    bool GetKeyDown(int keyCode) const;
    // The scancode of an engine key code; none for a code without a key here.
    static std::optional<Key> KeyOf(int keyCode);

    // After the devices took this frame's events: remembers which buttons were held before.
    void BeginFrame();
    void Reset() { held_.clear(); before_.clear(); }

private:
    bool Held(std::string_view name) const;

    const Keyboard& keyboard_;
    const std::vector<Joystick>& joysticks_;
    std::map<std::string, bool, std::less<>> held_;
    std::map<std::string, bool, std::less<>> before_;
};

} // namespace input
