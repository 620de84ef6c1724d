/*
 * Builds the garage screen on the given canvas through the shared Screen template, returning its
 * GarageUI.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

GarageUI& BuildGarage(engine::GameObject& canvas)
{
    return Screen<GarageUI>(canvas, "GarageUI", "Garage");
}

} // namespace screens
