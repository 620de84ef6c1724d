/*
 * Turns scripted calls into device events on the input system's queue. Send queues an event right
 * away; At and the taps park theirs in pending_, which a BeginFrame callback checks each frame and
 * feeds through the same Send. The constructor also takes over the system's rumble handler to log
 * requests, so the destructor has to give it up again.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

namespace input {

ScriptedInput::ScriptedInput()
{
    InputSystem& system = InputSystem::Current();
    // The handler captures `this`, so it must not outlive the object; the destructor clears it.
    system.rumbleHandler = [this](const RumbleRequest& request) { rumbles_.push_back(request); };
    system_ = engine::Engine::AddSystem(engine::FramePhase::BeginFrame, [this] { Release(); }, InputSystem::SourceOrder);
}

ScriptedInput::~ScriptedInput()
{
    InputSystem::Current().rumbleHandler = nullptr;
}

void ScriptedInput::Send(DeviceEvent event)
{
    InputSystem::Current().Queue(std::move(event));
}

void ScriptedInput::At(float time, DeviceEvent event)
{
    // Frame 0 as the lower bound leaves the time as the only condition.
    pending_.push_back({time, 0, std::move(event)});
}

void ScriptedInput::TouchDown(int finger, engine::Vector2 at)
{
    fingers_[finger] = at;
    Send(DeviceEvent::Pointer(DeviceEvent::Kind::PointerDown, finger, at));
}

void ScriptedInput::TouchMove(int finger, engine::Vector2 to)
{
    // Remembered because TouchUp takes no position of its own.
    fingers_[finger] = to;
    Send(DeviceEvent::Pointer(DeviceEvent::Kind::PointerMove, finger, to));
}

void ScriptedInput::TouchUp(int finger)
{
    Send(DeviceEvent::Pointer(DeviceEvent::Kind::PointerUp, finger, fingers_[finger]));
    fingers_.erase(finger);
}

void ScriptedInput::Tap(Key key, float seconds)
{
    Press(key);
    ReleaseLater(seconds, DeviceEvent::KeyUp(key));
}

void ScriptedInput::TapButton(int controller, Button button, float seconds)
{
    PressButton(controller, button);
    ReleaseLater(seconds, DeviceEvent::ButtonUp(controller, button));
}

// Called during frame 10, the press is applied in frame 11 and the release no earlier than 12,
// even with zero or negative `seconds`.
void ScriptedInput::ReleaseLater(float seconds, DeviceEvent event)
{
    // The press applies at the next frame; the release waits for the one after at least.
    pending_.push_back({engine::Time::time() + std::max(seconds, 0.0f), engine::Time::frameCount() + 2, std::move(event)});
}

void ScriptedInput::Tilt(engine::Vector3 acceleration)
{
    DeviceEvent event = DeviceEvent::Make(DeviceEvent::Kind::Acceleration);
    event.acceleration = acceleration;
    Send(std::move(event));
}

void ScriptedInput::Release()
{
    // Due events keep the order they were scheduled in.
    const float now = engine::Time::time();
    const int frame = engine::Time::frameCount();
    // An event is due once both its time and its frame have come.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const Pending& p) { return p.time <= now && p.notBeforeFrame <= frame; });
    for (auto it = pending_.begin(); it != due; ++it) {
        Send(std::move(it->event));
    }
    pending_.erase(pending_.begin(), due);
}

} // namespace input
