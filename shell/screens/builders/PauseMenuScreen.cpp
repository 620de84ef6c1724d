#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/Popups.h"

namespace screens {

PauseMenuUI& BuildPauseMenu(engine::GameObject& canvas)
{
    return Screen<PauseMenuUI>(canvas, "PauseMenuUI", "Paused", ui::CurrentTheme().dim);
}

} // namespace screens
