#pragma once

// The front-end's screens, built into the shell's screen set at boot.

#include "platform/engine/GameObject.h"
#include "shell/ShellScreens.h"

class CareerUI;

namespace frontend {

CareerUI& BuildCareerUI(engine::GameObject& screensCanvas);

// Sets the builders of the front-end's screens.
void AddScreenBuilders(ScreenBuilders& builders);

} // namespace frontend
