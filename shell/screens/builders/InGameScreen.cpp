#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/RaceScreens.h"

namespace screens {

InGameScreenUI& BuildInGameScreen(engine::GameObject& canvas)
{
    return Screen<InGameScreenUI>(canvas, "InGameScreenUI", "");
}

} // namespace screens
