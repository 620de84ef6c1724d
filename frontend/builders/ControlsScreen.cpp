#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;

ControlsUI& BuildControls(engine::GameObject& canvas)
{
    return Screen<ControlsUI>(canvas, "ControlsUI", "Controls");
}

} // namespace frontend
