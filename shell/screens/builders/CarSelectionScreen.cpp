/*
 * Builds the car selection screen on the given canvas through the shared Screen template,
 * returning its CarSelectionUI.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

CarSelectionUI& BuildCarSelection(engine::GameObject& canvas)
{
    return Screen<CarSelectionUI>(canvas, "CarSelectionUI", "Car Selection");
}

} // namespace screens
