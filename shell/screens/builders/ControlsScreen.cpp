/*
 * Builds the controls screen on the given canvas through the shared Screen template, returning its
 * ControlsUI.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

ControlsUI& BuildControls(engine::GameObject& canvas)
{
    return Screen<ControlsUI>(canvas, "ControlsUI", "Controls");
}

} // namespace screens
