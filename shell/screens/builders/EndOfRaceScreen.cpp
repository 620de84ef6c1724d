#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/RaceScreens.h"

namespace screens {

EndOfRaceUI& BuildEndOfRace(engine::GameObject& canvas)
{
    return Screen<EndOfRaceUI>(canvas, "EndOfRaceUI", "Results");
}

} // namespace screens
