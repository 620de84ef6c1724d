/*
 * Builds the in-race screen as an untitled frame with a transparent background, hidden at first.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/RaceScreens.h"

namespace screens {

InGameScreen& BuildInGameScreen(engine::GameObject& canvas)
{
    return Screen<InGameScreen>(canvas, "InGameScreenUI", "");
}

} // namespace screens
