#pragma once

// The window's input: once per frame, in the engine's BeginFrame phase before the input system
// applies its events, it drains SDL's event queue, hands every SDL_Event to the event sink (the
// ImGui layer's ProcessEvent) and turns keyboard, mouse (as touch finger 0) and game-controller
// events into device events. Controllers are opened when they connect (SDL reports the ones
// already plugged in at start-up the same way) and closed when they go. Rumble requests drive
// the controller's motors. A window close asks the application to quit.
//
// Create it when a window exists; it keeps SDL's game-controller subsystem up while it lives.

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>

namespace input {

class SdlEventPump {
public:
    // Returns true when the sink takes the event for itself (ImGui wants the mouse or keyboard):
    // the game then does not see it as a press (releases always pass, so nothing sticks).
    using EventSink = std::function<bool(const SDL_Event&)>;

    explicit SdlEventPump(EventSink sink = {});
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;
    ~SdlEventPump();

    void Pump();

private:
    struct ControllerCloser {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };
    void Translate(const SDL_Event& event, bool takenBySink);
    void Open(int deviceIndex);
    static engine::Vector2 FromBottomLeft(Uint32 windowId, int x, int y);

    EventSink sink_;
    bool subsystemUp_ = false;
    bool mouseDown_ = false;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerCloser>> controllers_;
    engine::SystemHandle system_;
};

// The family SDL knows a controller by ("PS4", "XboxOne", "SwitchPro", ...).
const char* ControllerFamilyName(SDL_GameControllerType type);

} // namespace input
