#pragma once

// Races of computer drivers side by side: each race in a process of its own, forked from this
// one, so that every race starts from the same fresh engine as it would one after the other, and
// gives the same report.

#include "app/AllTracksCommand.h"

#include <functional>
#include <vector>

namespace app {

// The machine's cores.
int DefaultRaceJobs();

// Runs the races, up to jobs at a time (1: here, one after the other), and hands each report
// with the wall seconds it took to show, in the order of the requests, as soon as it and every
// race before it are done. A race's log goes to standard error when its report is shown.
// Returns 0, or the exit code of a stop (the races still running are stopped too).
int RunComputerRaces(const std::vector<ComputerRaceRequest>& requests, int jobs,
                     const std::function<void(const ComputerRaceReport&, double wall)>& show);

// The report as bytes and back, exactly (a race process hands its report over this way).
std::string SerializeReport(const ComputerRaceReport& report);
bool DeserializeReport(const std::string& bytes, ComputerRaceReport& report);

} // namespace app
