#pragma once

// Where the results screen of an online race meets the multiplayer manager and the
// leaderboards (the finish message, the room it reads, the restart vote and the rank points),
// and where the pause menu's quit from a ranked race takes its rank point.

namespace app {

// Call once the multiplayer manager and the results screen exist (after the boot scene's online link).
void LinkMultiplayerResults();

} // namespace app
