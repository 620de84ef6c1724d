#include "app/CommandLine.h"
#include "app/MultiplayerRelay.h"
#include "app/Presentation.h"
#include "app/RaceCommand.h"
#include "app/SceneList.h"
#include "app/ScriptRunner.h"

#include "platform/engine/Engine.h"
#include "platform/vehiclephysics/Calibration.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) { interrupted = true; }

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "race") return app::RunRaceCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && std::string(argv[1]) == "vehiclecal") return vehiclephysics::RunVehicleCalibration(std::cout);
    app::Options options = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (options.error) {
        std::fprintf(stderr, "zorvex: %s (see zorvex --help)\n", options.error->c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }

    const char* display = std::getenv("DISPLAY");
    bool windowWanted = !options.headless && display && *display;
    // Headless runs echo every log line, with its level, to standard error.
    engine::Log::SetEchoToStderr(true);
    // The window (or the null renderer), the engine's clock, a quick race and a screenshot.
    app::Presentation presentation(options, windowWanted);
    if (!presentation.Problem().empty()) {
        std::fprintf(stderr, "zorvex: %s (see zorvex --help)\n", presentation.Problem().c_str());
        return 2;
    }

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    // Online races: the relay embedded in the game, or the one --relay names.
    app::MultiplayerRelay relay(options);
    app::RegisterScenes([&relay, &options](engine::GameObject& managers) { app::LinkMultiplayer(managers, relay, options); });
    if (!presentation.LoadQuickRace()) engine::SceneManager::LoadScene(app::FirstScene);

    if (options.script) {
        int code = app::RunScript(*options.script, std::cout);
        engine::Engine::Shutdown();
        return code;
    }

    int framesRun = 0;
    auto keepRunning = [&] {
        if (interrupted || engine::Application::quitRequested()) return false;
        return !options.frames || framesRun < *options.frames;
    };
    while (keepRunning()) {
        engine::Engine::RunFrame();
        ++framesRun;
    }
    engine::Engine::Shutdown();

    std::printf("frames: %d\ngame time: %.3f s\n", engine::Time::frameCount(), engine::Time::time());
    return presentation.ExitCode();
}
