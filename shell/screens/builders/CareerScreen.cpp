/*
 * Builds the career screen on the given canvas through the shared Screen template, returning its
 * CareerUI.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

CareerUI& BuildCareer(engine::GameObject& canvas)
{
    return Screen<CareerUI>(canvas, "CareerUI", "Career");
}

} // namespace screens
