/*
 * Reads the held arrow or WASD keys and space into one driving reading, with steer from -1 to 1
 * and the pedals and handbrake at 0 or 1.
 */
#include "platform/input/KeyboardDrivingSource.h"

#include "platform/input/InputSystem.h"

namespace input {

vehiclephysics::VehicleInputReading KeyboardDrivingSource::Read()
{
    const Keyboard& keys = InputSystem::Current().keyboard;
    const auto either = [&](Key a, Key b) { return keys.GetKey(a) || keys.GetKey(b) ? 1.0f : 0.0f; };
    const float right = either(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D);
    const float left = either(SDL_SCANCODE_LEFT, SDL_SCANCODE_A);
    const float throttle = either(SDL_SCANCODE_UP, SDL_SCANCODE_W);
    const float brake = either(SDL_SCANCODE_DOWN, SDL_SCANCODE_S);
    // Left and right held together cancel out: 1 - 1 = 0.
    return {.steer = right - left, .throttle = throttle, .brake = brake,
            .handbrake = keys.GetKey(SDL_SCANCODE_SPACE) ? 1.0f : 0.0f};
}

} // namespace input
