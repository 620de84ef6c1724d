/*
 * Builds the race setup screen as a titled frame, hidden at first, without further contents.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

RaceSetupUI& BuildRaceSetup(engine::GameObject& canvas)
{
    return Screen<RaceSetupUI>(canvas, "RaceSetupUI", "Race Setup");
}

} // namespace screens
