/*
 * Builds the default joystick and keyboard maps and installs them in a controller-input layer,
 * together with the action ids, the category, the layouts and the player. Small helpers turn an
 * action number and an SDL button, axis or scancode into one binding, and the two map builders
 * collect these bindings. SetUp stores the maps and makes sure of the player before it assigns
 * anything, and raises the ready flag last.
 */
#include "shell/GameControls.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

namespace GameControls {

namespace {

using input::ActionElementMap;
using input::AxisRange;
using input::ControllerElementType;
using input::ControllerType;
using input::Pole;

// The pole says which way a button pushes its action: action 22 takes D-pad up as positive and
// D-pad down as negative.
ActionElementMap PadButton(int action, SDL_GameControllerButton button, Pole pole = Pole::Positive)
{
    return {.controllerType = ControllerType::Joystick, .elementType = ControllerElementType::Button,
            .elementIdentifierId = button, .actionId = action, .axisContribution = pole};
}

// Takes the axis over its full range, so one binding covers both directions of a stick and no pole
// is passed.
ActionElementMap PadAxis(int action, SDL_GameControllerAxis axis)
{
    return {.controllerType = ControllerType::Joystick, .elementType = ControllerElementType::Axis,
            .elementIdentifierId = axis, .axisRange = AxisRange::Full, .actionId = action};
}

ActionElementMap Key(int action, SDL_Scancode key, Pole pole = Pole::Positive)
{
    return {.controllerType = ControllerType::Keyboard, .elementType = ControllerElementType::Button,
            .keyCode = key, .actionId = action, .axisContribution = pole};
}

input::ControllerMap PadMap()
{
    input::ControllerMap map(ControllerType::Joystick, DEFAULT_CATEGORY, DEFAULT_LAYOUT);
    // One button may serve two actions: A drives 5 and 23, B drives 6 and 24, Y drives 4 and 30.
    for (const ActionElementMap& binding : {
             PadAxis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
             PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT),
             PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX),
             PadButton(4, SDL_CONTROLLER_BUTTON_Y),
             PadButton(5, SDL_CONTROLLER_BUTTON_A),
             PadButton(6, SDL_CONTROLLER_BUTTON_B),
             PadButton(7, SDL_CONTROLLER_BUTTON_START),
             PadButton(8, SDL_CONTROLLER_BUTTON_BACK),
             PadAxis(18, SDL_CONTROLLER_AXIS_RIGHTX),
             PadButton(22, SDL_CONTROLLER_BUTTON_DPAD_UP),
             PadButton(22, SDL_CONTROLLER_BUTTON_DPAD_DOWN, Pole::Negative),
             PadButton(23, SDL_CONTROLLER_BUTTON_A),
             PadButton(24, SDL_CONTROLLER_BUTTON_B),
             PadButton(25, SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
             PadButton(26, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
             PadButton(29, SDL_CONTROLLER_BUTTON_X),
             PadButton(30, SDL_CONTROLLER_BUTTON_Y),
         }) {
        map.CreateElementMap(binding);
    }
    return map;
}

input::ControllerMap KeyboardMap()
{
    input::ControllerMap map(ControllerType::Keyboard, DEFAULT_CATEGORY, DEFAULT_LAYOUT);
    // Action 3 has two keys for each pole, and Escape serves both 7 and 24. Actions 31 to 34 are
    // bound here but not on the pad, while 18, 29 and 30 are bound only there.
    for (const ActionElementMap& binding : {
             Key(0, SDL_SCANCODE_W),
             Key(1, SDL_SCANCODE_S),
             Key(3, SDL_SCANCODE_D),
             Key(3, SDL_SCANCODE_A, Pole::Negative),
             Key(3, SDL_SCANCODE_RIGHT),
             Key(3, SDL_SCANCODE_LEFT, Pole::Negative),
             Key(4, SDL_SCANCODE_V),
             Key(5, SDL_SCANCODE_UP),
             Key(6, SDL_SCANCODE_DOWN),
             Key(7, SDL_SCANCODE_ESCAPE),
             Key(8, SDL_SCANCODE_P),
             Key(22, SDL_SCANCODE_PAGEUP),
             Key(22, SDL_SCANCODE_PAGEDOWN, Pole::Negative),
             Key(23, SDL_SCANCODE_RETURN),
             Key(24, SDL_SCANCODE_ESCAPE),
             Key(25, SDL_SCANCODE_Q),
             Key(26, SDL_SCANCODE_E),
             Key(31, SDL_SCANCODE_G),
             Key(32, SDL_SCANCODE_H),
             Key(33, SDL_SCANCODE_U),
             Key(34, SDL_SCANCODE_R),
         }) {
        map.CreateElementMap(binding);
    }
    return map;
}

} // namespace

void SetUp(input::ControllerInput& controls)
{
    // Without this return a second call would append the joystick ids to the player again.
    if (controls.isReady) {
        return;
    }
    controls.actionIds.clear();
    // Registers ids that neither map binds as well, such as 2 and 9.
    for (int id = 0; id <= 34; ++id) {
        controls.actionIds.push_back(id);
    }
    controls.categories = {{DEFAULT_CATEGORY, "Default", true}};
    controls.layouts = {{DEFAULT_LAYOUT, "Default", ControllerType::Keyboard},
                        {DEFAULT_LAYOUT, "Default", ControllerType::Joystick}};
    controls.defaultMaps = {PadMap(), KeyboardMap()};
    const input::ControllerIdentifier keyboard{ControllerType::Keyboard, 0};
    if (!controls.HasController(keyboard)) {
        controls.controllers.push_back(keyboard);
    }
    if (controls.GetPlayer(PLAYER_ID) == nullptr) {
        controls.players.emplace_back(PLAYER_ID);
    }
    // Dereferenced without a check because the step above adds the player when it is absent.
    input::Player& player = *controls.GetPlayer(PLAYER_ID);
    controls.AssignDefaultMaps(player, keyboard);
    // Covers the joysticks listed at the time of the call; the keyboard got its maps above and is
    // skipped.
    for (const input::ControllerIdentifier& controller : controls.controllers) {
        if (controller.controllerType == ControllerType::Joystick) {
            controls.AssignDefaultMaps(player, controller);
            player.joystickIds.push_back(controller.controllerId);
        }
    }
    controls.isReady = true;
}

} // namespace GameControls
