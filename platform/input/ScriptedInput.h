#pragma once

// A scriptable input source for headless runs: tests and the --script runner press keys,
// buttons and the mouse, move axes and tilt, and plug controllers in and out, at once or at a
// time of the engine's clock. Everything goes through the same device events a window produces.
// It also records the rumble the game asks for.
//
//     input::ScriptedInput script;
//     script.ConnectController({.id = 1, .name = "PS4 Controller", .hardwareName = "DualShock 4"});
//     script.Press(SDL_SCANCODE_UP);             // held from the next frame on
//     script.At(2.0f, input::DeviceEvent::KeyUp(SDL_SCANCODE_UP));
//     world.RunFor(3.0f);

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

#include <map>
#include <string>
#include <vector>

namespace input {

class ScriptedInput {
public:
    ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;
    ~ScriptedInput();

    // Applied at the start of the next frame.
    void Send(DeviceEvent event);
    // Applied at the start of the first frame whose time (scaled clock) is at least `time`.
    void At(float time, DeviceEvent event);

    void Press(Key key) { Send(DeviceEvent::KeyDown(key)); }
    void Release(Key key) { Send(DeviceEvent::KeyUp(key)); }
    // Down at the next frame, up `seconds` later (at least one frame later).
    void Tap(Key key, float seconds = 0.0f);

    void ConnectController(ControllerInfo info) { Send(DeviceEvent::Added(std::move(info))); }
    void DisconnectController(int id) { Send(DeviceEvent::Removed(id)); }
    void PressButton(int controller, Button button) { Send(DeviceEvent::ButtonDown(controller, button)); }
    void ReleaseButton(int controller, Button button) { Send(DeviceEvent::ButtonUp(controller, button)); }
    void TapButton(int controller, Button button, float seconds = 0.0f);
    void SetAxis(int controller, Axis axis, float value) { Send(DeviceEvent::AxisMotion(controller, axis, value)); }

    void TouchDown(int finger, engine::Vector2 at);
    void TouchMove(int finger, engine::Vector2 to);
    // Lifted where it last was.
    void TouchUp(int finger);
    // The mouse moving with no button held, the wheel (notches) and typed characters.
    void Hover(engine::Vector2 at) { Send(DeviceEvent::Hover(at)); }
    void Scroll(engine::Vector2 notches) { Send(DeviceEvent::Scroll(notches)); }
    void Type(std::string text) { Send(DeviceEvent::Text(std::move(text))); }
    // Makes the accelerometer present with this reading (in g).
    void Tilt(engine::Vector3 acceleration);

    const std::vector<RumbleRequest>& rumbles() const { return rumbles_; }

private:
    struct Pending {
        float time;
        int notBeforeFrame;
        DeviceEvent event;
    };
    // A release one frame after the press at the earliest, so the held state is seen.
    void ReleaseLater(float seconds, DeviceEvent event);
    void Release();

    std::vector<Pending> pending_;
    std::vector<RumbleRequest> rumbles_;
    std::map<int, engine::Vector2> fingers_;
    engine::SystemHandle system_;
};

} // namespace input
