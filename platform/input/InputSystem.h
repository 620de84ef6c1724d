#pragma once

// The input layer's one state: the devices as they stand this frame, the controller-input layer
// (actions, maps, players) read from them, connection events and rumble. Device events queued
// during a frame (by the SDL pump or a scripted source) are applied at the start of the next
// frame, in the engine's BeginFrame phase, so every component sees one state for the whole frame.
//
//     input::InputSystem& in = input::InputSystem::Current();
//     if (in.keyboard.GetKeyDown(SDL_SCANCODE_ESCAPE)) ...
//     in.controls.GetPlayer(0)->GetAxis(3);
//
// Main thread only. It is reset with the engine (devices released, controllers forgotten, the
// controller-input layer emptied), so each test starts from nothing; the rumble handler is
// wiring and stays.

#include "platform/engine/Engine.h"
#include "platform/input/ControllerInput.h"
#include "platform/input/Devices.h"
#include "platform/input/NamedInputs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace input {

struct RumbleRequest {
    int controllerId = 0;
    float lowFrequency = 0.0f;  // left motor, 0..1
    float highFrequency = 0.0f; // right motor, 0..1
    float seconds = 0.0f;
};

class InputSystem {
public:
    // Order of the BeginFrame system that applies the queued events; sources that queue events
    // from the same phase run before it.
    static constexpr int ApplyOrder = 0;
    static constexpr int SourceOrder = -10;

    static InputSystem& Current();

    Keyboard keyboard;
    Accelerometer accelerometer;
    // The window's size in pixels, which touch positions are measured in; zero headless until
    // a source sets it.
    engine::Vector2 screenSize;
    ControllerInput controls;
    // Named axes, virtual buttons and engine key codes (NamedInputs.h).
    NamedInputs named{keyboard, joysticks_};

    const std::vector<Touch>& touches() const { return touches_; }
    // Where the mouse was last seen (pixels from the bottom-left), pressed or not; none until
    // it moved over the window.
    std::optional<engine::Vector2> mousePosition() const { return mousePosition_; }
    // The wheel this frame, in notches (y away from the player).
    engine::Vector2 mouseScrollDelta() const { return scrollDelta_; }
    // The characters typed this frame (UTF-8), as the keyboard layout makes them.
    const std::string& inputString() const { return inputString_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const std::vector<Joystick>& joysticks() const { return joysticks_; }
    const Joystick* FindJoystick(int id) const;

    // Raised while events are applied, after the devices and player 0's joysticks changed.
    engine::Event<const ControllerInfo&>& onControllerConnected() { return connected_; }
    engine::Event<const ControllerInfo&>& onControllerDisconnected() { return disconnected_; }

    void Queue(DeviceEvent event) { queued_.push_back(std::move(event)); }

    // Motor strengths for a connected controller; requests for an unknown controller are dropped.
    void SetVibration(int controllerId, float lowFrequency, float highFrequency, float seconds);
    // Where rumble goes: the SDL pump drives the device; a scripted source records it.
    std::function<void(const RumbleRequest&)> rumbleHandler;

    // The frame's step: ends last frame's touches, applies the queued events, reads the actions.
    void BeginFrame();
    void Reset();

private:
    InputSystem();

    void Apply(const DeviceEvent& event);
    Joystick* FindJoystickMutable(int id);
    float ReadElement(ControllerIdentifier controller, const ActionElementMap& binding) const;

    std::vector<DeviceEvent> queued_;
    std::vector<Touch> touches_;
    std::optional<engine::Vector2> mousePosition_;
    engine::Vector2 scrollDelta_;
    std::string inputString_;
    std::vector<Joystick> joysticks_;
    engine::Event<const ControllerInfo&> connected_;
    engine::Event<const ControllerInfo&> disconnected_;
    engine::SystemHandle system_;
};

} // namespace input
