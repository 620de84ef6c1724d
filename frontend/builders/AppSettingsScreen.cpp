#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;

AppSettingsUI& BuildAppSettings(engine::GameObject& canvas)
{
    return Screen<AppSettingsUI>(canvas, "AppSettingsUI", "Settings");
}

} // namespace frontend
