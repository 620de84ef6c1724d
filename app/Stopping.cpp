/*
 * Turns SIGINT or SIGTERM into a stop request the engine remembers, and later turns the remembered
 * signal into the exit code.
 */
#include "app/Stopping.h"

#include "platform/engine/Time.h"

#include <csignal>

namespace app {

namespace {

extern "C" void OnStopSignal(int signal)
{
    engine::Application::RequestStop(signal);
    std::signal(signal, SIG_DFL);
}

} // namespace

void InstallStopSignals()
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

int StopExitCode()
{
    const int signal = engine::Application::stopSignal();
    // SIGINT is 2, so it gives 130.
    return signal == 0 ? 0 : 128 + signal;
}

} // namespace app
