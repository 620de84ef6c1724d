/*
 * Builds the settings screen on the given canvas through the shared Screen template and returns
 * its AppSettingsUI.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

AppSettingsUI& BuildAppSettings(engine::GameObject& canvas)
{
    return Screen<AppSettingsUI>(canvas, "AppSettingsUI", "Settings");
}

} // namespace screens
