#pragma once

// Stopping a run from outside: SIGINT (Ctrl+C) and SIGTERM ask every loop of the game, a script
// and the race commands to stop at the end of the frame (engine::Application::RequestStop), so
// the run shuts the engine down as at a quit and its saves complete. A second signal ends the
// process at once, for a run that does not stop.

namespace app {

void InstallStopSignals();

// 128 + the signal once one asked for a stop (the shell's convention for a run a signal
// ended), else 0.
int StopExitCode();

} // namespace app
