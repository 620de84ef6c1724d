#pragma once

// The game's control set-up in the controller-input layer: the input actions by id, one
// user-assignable map category with its default layout, and the default maps of a game
// controller and of the keyboard, for player 0.

#include "platform/input/ControllerInput.h"

namespace GameControls {

inline constexpr int PLAYER_ID = 0;
inline constexpr int DEFAULT_CATEGORY = 0;
inline constexpr int DEFAULT_LAYOUT = 0;

// Fills an empty layer (the actions, maps and player 0) and marks it ready; a layer that is
// already set up is left as it is.
void SetUp(input::ControllerInput& controls);

} // namespace GameControls
