#pragma once

// The front-end menus' part of the game: the showroom in the boot scene, the preferences' seams to
// it, the menus' screens and the templates of the first-time flow. app/ hands LinkFrontEnd to the
// shell's boot scene (RegisterShellScenes) and registers the templates after the shell's.

#include "shell/BootScene.h"

namespace frontend {

// Creates the showroom, wires the preferences to it and sets the builders of the menus' screens.
void LinkFrontEnd(PlayerPreferencesManager& preferences, ScreenBuilders& builders);

// Builds every front-end screen under the screens canvas and sets the manager's references.
void BuildFrontEndScreens(UIManager& manager, engine::GameObject& screensCanvas);

// The templates of the first-time flow screen and its introduction popup.
void RegisterFrontEndTemplates();

} // namespace frontend
