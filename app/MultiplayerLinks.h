#pragma once

// Where the multiplayer manager meets the menus and the race scene, which know nothing of it:
// the race set-up's multiplayer mode creates rooms on it, the showroom shows a room's class, and
// the race tells it whether the player's race is a ranked online one.

namespace app {

// Call after the boot scene's online link has added the multiplayer manager.
void LinkMultiplayer();

} // namespace app
