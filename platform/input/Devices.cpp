/*
 * Applies key, button and axis changes to the stored device state, ignoring codes out of range.
 */
#include "platform/input/Devices.h"

#include <algorithm>
#include <cmath>

namespace input {

void Keyboard::BeginFrame()
{
    down_.reset();
    up_.reset();
}

void Keyboard::Press(Key key)
{
    // A repeated press of a held key gives no second down edge.
    if (Valid(key) && !held_[key]) {
        held_[key] = true;
        down_[key] = true;
    }
}

void Keyboard::Release(Key key)
{
    if (Valid(key) && held_[key]) {
        held_[key] = false;
        up_[key] = true;
    }
}

void Keyboard::ReleaseAll()
{
    // Must come before the reset, which forgets what was held.
    up_ |= held_;
    held_.reset();
}

void Joystick::SetButton(Button button, bool held)
{
    if (ValidButton(button)) {
        buttons_[button] = held;
    }
}

void Joystick::SetAxis(Axis axis, float value)
{
    if (!ValidAxis(axis)) {
        return;
    }
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // NaN and infinity become 0, since clamp would let NaN through.
    axes_[axis] = std::isfinite(value) ? std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f) : 0.0f;
}

} // namespace input
