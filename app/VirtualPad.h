#pragma once

// A game controller of SDL's own making for a script in a window: it is plugged in, pressed
// and moved through SDL, so the game sees it through the window's controller events as it
// sees a real pad.

#include <SDL_gamecontroller.h>
#include <SDL_joystick.h>

#include <string>

namespace app {

class VirtualPad {
public:
    VirtualPad() = default;
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad() { Disconnect(); }

    // Empty, or why SDL refused.
    std::string Connect(const std::string& name);
    void Disconnect();
    void SetButton(int button, bool down);
    // -1..1 (triggers 0..1).
    void SetAxis(int axis, float value);

private:
    std::string name_;
    SDL_Joystick* joystick_ = nullptr;
    // SDL maps the pad by its name (an "Xbox" one like an Xbox pad): the binds say which of the
    // pad's own buttons and axes stand for each controller button and axis.
    SDL_GameController* controller_ = nullptr;
    int deviceIndex_ = -1;
};

} // namespace app
