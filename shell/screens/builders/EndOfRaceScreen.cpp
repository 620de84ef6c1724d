/*
 * Builds the results screen from the plain EndOfRaceScreen, whose multiplayer calls do nothing
 * until a derived class overrides them.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/RaceScreens.h"

namespace screens {

EndOfRaceScreen& BuildEndOfRace(engine::GameObject& canvas)
{
    return Screen<EndOfRaceScreen>(canvas, "EndOfRaceUI", "Results");
}

} // namespace screens
