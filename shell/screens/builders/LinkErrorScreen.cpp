#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/OnlineScreens.h"

namespace screens {

LinkErrorUI& BuildLinkError(engine::GameObject& canvas)
{
    return Screen<LinkErrorUI>(canvas, "LinkErrorUI", "Account Link Error");
}

} // namespace screens
