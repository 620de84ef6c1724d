/*
 * Builds the store screen from the common frame and a title alone; it starts hidden.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

StoreUI& BuildStore(engine::GameObject& canvas)
{
    return Screen<StoreUI>(canvas, "StoreUI", "Store");
}

} // namespace screens
