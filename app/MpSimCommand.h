#pragma once

#include <string>
#include <vector>

namespace app {

// `zorvex mp-sim --clients N --track T --laps L --seed S [--car C] [--races R] [--fast]`: one online race
// session of N separate game processes on one relay and one backend of this process, on
// loopback, each game headless on a fresh data folder of its own with the computer at the wheel.
// The first client creates the race from the lobby, the others join it and mark themselves
// ready, the first starts it; after each race every client votes to race again (R races in all,
// 2 by default; the races in real time, or with --fast as fast as the processors allow, the
// stream rates then per second of each game's own clock). Prints per client and race its loading states, its grid slot, the finish order
// it was told, and how many state blocks a second it received of each other car; fails when a
// client's run did not hold or the clients disagree on a finish order. Returns the exit code.
int RunMpSimCommand(const std::vector<std::string>& arguments);

} // namespace app
