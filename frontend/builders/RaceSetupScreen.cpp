#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/RaceSetupUI.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

RaceSetupUI& BuildRaceSetup(engine::GameObject& canvas)
{
    return screens::Screen<RaceSetupUI>(canvas, "RaceSetupUI", "Race Setup");
}

} // namespace frontend
