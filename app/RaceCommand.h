#pragma once

#include <string>
#include <vector>

namespace app {

// `zorvex race --track T --car C --ai N --laps L --seed S [--start standing|rolling]`: one race
// of computer drivers on a track scene, headless on the virtual clock as fast as the machine
// allows. Standard output carries only what the seed decides (countdown, laps, results);
// timings of the machine go to standard error. Returns the process exit code.
int RunRaceCommand(const std::vector<std::string>& arguments);

} // namespace app
