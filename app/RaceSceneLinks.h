#pragma once

class ApplicationManager;
class DebugUIManager;
class UIManager;

namespace app {

// Points the application state at the race scene's parts: the player's car, the standings of
// the track manager, its advertising boards and the player's preferred controls.
void LinkRaceScene(ApplicationManager& application);
// Points the developer overlay's auto-pilot at the player's car.
void LinkOverlayToRaceScene(DebugUIManager& overlay);
// Gives the pause menu the race information panel, refreshed each time the menu opens.
void LinkPauseMenuToRaceScene(UIManager& screens);

} // namespace app
