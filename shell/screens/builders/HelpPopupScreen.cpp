#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/Popups.h"

namespace screens {

HelpPopup& BuildHelpPopup(engine::GameObject& canvas)
{
    return Screen<HelpPopup>(canvas, "HelpPopup", "Help", ui::CurrentTheme().dim);
}

} // namespace screens
