#pragma once

class ApplicationManager;

namespace app {

// Points the application state at the race scene's parts: the player's car, the standings of
// the track manager, its advertising boards and the player's preferred controls.
void LinkRaceScene(ApplicationManager& application);

} // namespace app
