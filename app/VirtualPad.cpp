/*
 * Plugs a virtual controller into SDL and feeds it raw joystick values. Connect attaches the
 * device, then opens it twice: as a joystick, which takes the values, and as a game controller,
 * which supplies the binds. SetButton and SetAxis look up the bind for a controller input and
 * write to the joystick input behind it; until both handles are open they do nothing.
 */
#include "app/VirtualPad.h"

#include <SDL_error.h>
#include <SDL_gamecontroller.h>

#include <algorithm>

namespace app {

std::string VirtualPad::Connect(const std::string& name)
{
    // Connecting again first unplugs the earlier pad, so its handles and device index are not lost
    // when they are overwritten below.
    Disconnect();
    name_ = name;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // A controller with every button and axis of SDL's game-controller layout, in its order.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name_.c_str();
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) return std::string("SDL made no virtual controller: ") + SDL_GetError();
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (joystick_ == nullptr) {
        SDL_JoystickDetachVirtual(deviceIndex_);
        deviceIndex_ = -1;
        return std::string("SDL did not open its virtual controller: ") + SDL_GetError();
    }
    controller_ = SDL_GameControllerOpen(deviceIndex_);
    return {};
}

void VirtualPad::Disconnect()
{
    // Undone in the reverse order of Connect. Each step checks and resets its own member, so a
    // second call, such as the destructor's after a script's disconnect, does nothing.
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
    deviceIndex_ = -1;
}

void VirtualPad::SetButton(int button, bool down)
{
    if (!joystick_ || !controller_) return;
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(controller_, static_cast<SDL_GameControllerButton>(button));
    // A button the mapping ties to an axis or hat, or to nothing, is left alone.
    if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON) {
        SDL_JoystickSetVirtualButton(joystick_, bind.value.button, static_cast<Uint8>(down ? 1 : 0));
    }
}

void VirtualPad::SetAxis(int axis, float value)
{
    if (!joystick_ || !controller_) return;
    const auto which = static_cast<SDL_GameControllerAxis>(axis);
    const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(controller_, which);
    if (bind.bindType != SDL_CONTROLLER_BINDTYPE_AXIS) return;
    // A trigger's 0..1 spans the pad axis's whole range; a stick's -1..1 its two halves.
    const bool trigger = which == SDL_CONTROLLER_AXIS_TRIGGERLEFT || which == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    const float v = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    // A trigger at 0 gives -32768, at 0.8 about 19660 and at 1 32767; a stick at -1 gives -32767
    // and at 0 rests at 0.
    const float raw = trigger ? v * 65535.0f - 32768.0f : v * 32767.0f;
    SDL_JoystickSetVirtualAxis(joystick_, bind.value.axis, static_cast<Sint16>(std::clamp(raw, -32768.0f, 32767.0f)));
}

} // namespace app
