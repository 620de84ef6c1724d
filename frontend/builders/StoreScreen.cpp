#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;

StoreUI& BuildStore(engine::GameObject& canvas)
{
    return Screen<StoreUI>(canvas, "StoreUI", "Store");
}

} // namespace frontend
