/*
 * Answers for input by name or number: fixed tables tie axis and button names to keys and
 * controller inputs, and KeyOf translates numeric key codes. Values are read live from the
 * keyboard and combined with all joysticks. Press and release edges of buttons need BeginFrame
 * once per frame, after the devices are updated, because they compare the live state with last
 * frame's snapshot.
 */
#include "platform/input/NamedInputs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace input {

namespace {

struct AxisBinding {
    std::string_view name;
    bool pedal;        // rests at -1
    Key negative;      // keyboard
    Key positive;
    Axis stick;        // a stick (-1..1) or, for a pedal, a trigger (0..1)
};

struct ButtonBinding {
    std::string_view name;
    Key key;
    Button button;
};

// UNKNOWN and INVALID entries mean no such input: the devices read them as not pressed or 0. A
// name may stand in both tables, as axis and button lookups are separate.
constexpr std::array kAxes{
    AxisBinding{"Horizontal", false, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_AXIS_LEFTX},
    AxisBinding{"Vertical1", true, SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UP, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
    AxisBinding{"Vertical2", true, SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_DOWN, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    AxisBinding{"Clutch", true, SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_S, SDL_CONTROLLER_AXIS_INVALID},
};

constexpr std::array kButtons{
    ButtonBinding{"Vertical1", SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_A},
    ButtonBinding{"Vertical2", SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_X},
    ButtonBinding{"Jump", SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_B},
    ButtonBinding{"ShiftUp", SDL_SCANCODE_A, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    ButtonBinding{"ShiftDown", SDL_SCANCODE_Z, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    ButtonBinding{"Clutch", SDL_SCANCODE_S, SDL_CONTROLLER_BUTTON_INVALID},
    ButtonBinding{"StartEngine", SDL_SCANCODE_Q, SDL_CONTROLLER_BUTTON_BACK},
    ButtonBinding{"Nitro", SDL_SCANCODE_LCTRL, SDL_CONTROLLER_BUTTON_Y},
    ButtonBinding{"Siren", SDL_SCANCODE_E, SDL_CONTROLLER_BUTTON_INVALID},
};

} // namespace

// Letters and the digits 1 to 9 are consecutive in both numberings, so an offset is enough: 'c' is
// 'a' + 2 and gives SDL_SCANCODE_A + 2. SDL puts 0 after 9, so it has its own case. Codes not
// listed, capitals included, give none, which GetKey and GetKeyDown report as false.
std::optional<Key> NamedInputs::KeyOf(int keyCode)
{
    if (keyCode >= 'a' && keyCode <= 'z') return static_cast<Key>(SDL_SCANCODE_A + (keyCode - 'a'));
    if (keyCode >= '1' && keyCode <= '9') return static_cast<Key>(SDL_SCANCODE_1 + (keyCode - '1'));
    switch (keyCode) {
    case '0': return SDL_SCANCODE_0;
    case 8: return SDL_SCANCODE_BACKSPACE;
    case 9: return SDL_SCANCODE_TAB;
    case 13: return SDL_SCANCODE_RETURN;
    case 27: return SDL_SCANCODE_ESCAPE;
    case 32: return SDL_SCANCODE_SPACE;
    case 273: return SDL_SCANCODE_UP;
    case 274: return SDL_SCANCODE_DOWN;
    case 275: return SDL_SCANCODE_RIGHT;
    case 276: return SDL_SCANCODE_LEFT;
    case 303: return SDL_SCANCODE_RSHIFT;
    case 304: return SDL_SCANCODE_LSHIFT;
    case 305: return SDL_SCANCODE_RCTRL;
    case 306: return SDL_SCANCODE_LCTRL;
    case 307: return SDL_SCANCODE_RALT;
    case 308: return SDL_SCANCODE_LALT;
    default: return std::nullopt;
    }
}

bool NamedInputs::GetKey(int keyCode) const
{
    const std::optional<Key> key = KeyOf(keyCode);
    return key && keyboard_.GetKey(*key);
}

bool NamedInputs::GetKeyDown(int keyCode) const
{
    const std::optional<Key> key = KeyOf(keyCode);
    return key && keyboard_.GetKeyDown(*key);
}

float NamedInputs::GetAxis(std::string_view name) const
{
    const auto binding = std::find_if(kAxes.begin(), kAxes.end(), [name](const AxisBinding& b) { return b.name == name; });
    if (binding == kAxes.end()) return 0.0f;
    if (binding->pedal) {
        // The most pressed of the keyboard and every controller.
        float pedal = keyboard_.GetKey(binding->positive) ? 1.0f : -1.0f;
        for (const Joystick& joystick : joysticks_) {
            if (binding->stick != SDL_CONTROLLER_AXIS_INVALID) {
                // Stretches a trigger's 0..1 to the pedal's -1..1: 0.25 gives -0.5, and a released
                // trigger gives -1, the rest value.
                pedal = std::max(pedal, joystick.GetAxis(binding->stick) * 2.0f - 1.0f);
            }
        }
        return std::clamp(pedal, -1.0f, 1.0f);
    }
    float value = (keyboard_.GetKey(binding->positive) ? 1.0f : 0.0f) - (keyboard_.GetKey(binding->negative) ? 1.0f : 0.0f);
    for (const Joystick& joystick : joysticks_) {
        const float stick = joystick.GetAxis(binding->stick);
        // The largest deflection wins whatever its sign: a stick at -0.4 beats idle keys but not a
        // single held one. Opposite keys cancel to 0 and leave the value to the stick.
        if (std::fabs(stick) > std::fabs(value)) value = stick;
    }
    return std::clamp(value, -1.0f, 1.0f);
}

bool NamedInputs::Held(std::string_view name) const
{
    const auto binding =
        std::find_if(kButtons.begin(), kButtons.end(), [name](const ButtonBinding& b) { return b.name == name; });
    if (binding == kButtons.end()) return false;
    if (keyboard_.GetKey(binding->key)) return true;
    return std::any_of(joysticks_.begin(), joysticks_.end(),
                       [binding](const Joystick& joystick) { return joystick.GetButton(binding->button); });
}

bool NamedInputs::GetButton(std::string_view name) const
{
    return Held(name);
}

// True while the button is held and last frame's snapshot does not show it held. A name with no
// snapshot yet counts as not held before.
bool NamedInputs::GetButtonDown(std::string_view name) const
{
    const auto before = before_.find(name);
    return Held(name) && (before == before_.end() || !before->second);
}

// A name missing from the snapshot gives false, as there was no recorded press to end.
bool NamedInputs::GetButtonUp(std::string_view name) const
{
    const auto before = before_.find(name);
    return !Held(name) && before != before_.end() && before->second;
}

void NamedInputs::BeginFrame()
{
    // held_ still has last frame's state here, so it must be saved before it is refilled.
    before_ = held_;
    held_.clear();
    for (const ButtonBinding& binding : kButtons) held_[std::string(binding.name)] = Held(binding.name);
}

} // namespace input
