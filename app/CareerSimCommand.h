#pragma once

#include <string>
#include <vector>

namespace app {

// `zorvex career-sim --class C --weekends N --seed S [--finish P | --player-wins]`: plays weekends
// of a career cup headless on a fresh data folder with the game's own backend, the player
// finishing each main race at place P (first with --player-wins) among the cup's drivers in an
// order the seed draws. Prints every weekend's track, time of day, places and points, the
// standings and the win check, then the cup's status, level, the custom skins unlocked and what
// the backend holds. Returns the process exit code.
int RunCareerSimCommand(const std::vector<std::string>& arguments);

} // namespace app
