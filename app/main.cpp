/*
 * Chooses what the program runs from its arguments and turns the outcome into the exit code. The
 * calibration and the race and simulation commands return early, before any presentation or online
 * setup exists. Otherwise the options build the presentation, then the online services, then the
 * scenes that use them, and load a first scene. From there either a script drives the run or a
 * plain loop runs frames until a quit or the frame limit. Both paths shut the engine down before
 * returning, while the presentation and online objects still exist.
 */
#include "app/AssetsFolder.h"
#include "app/CareerSimCommand.h"
#include "app/CommandLine.h"
#include "app/MpSimCommand.h"
#include "app/OnlineSetup.h"
#include "app/Presentation.h"
#include "app/RaceCommand.h"
#include "app/SceneList.h"
#include "app/ScriptRunner.h"
#include "app/Stopping.h"
#include "app/VirtualPad.h"

#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/WidgetGallery.h"
#include "platform/vehiclephysics/Calibration.h"
#include "vehicle/PackageCalibration.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    app::InstallStopSignals();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Handled before the command is read from the front of the arguments and before AssetsProblem
    // is asked below.
    if (std::string error = app::TakeAssetsOption(arguments); !error.empty()) {
        std::fprintf(stderr, "zorvex: %s (see zorvex --help)\n", error.c_str());
        return 2;
    }
    const std::string command = arguments.empty() ? std::string() : arguments.front();
    // Returns ahead of the assets check, so a calibration run is not refused over an assets
    // problem.
    if (command == "vehiclecal") {
        // Needs exactly "--vehicle package" right after the command; any other arguments run the
        // vehiclephysics calibration.
        const bool package = arguments.size() > 2 && arguments[1] == "--vehicle" && arguments[2] == "package";
        return package ? RunPackageCalibration(std::cout) : vehiclephysics::RunVehicleCalibration(std::cout);
    }
    // These commands get their own arguments unparsed, without the command word. The general
    // parser is skipped for them, and the default options serve only to carry an assets error.
    const bool subcommand = command == "race" || command == "career-sim" || command == "mp-sim";
    app::Options options = subcommand ? app::Options{} : app::ParseCommandLine(arguments);
    // A parse error keeps its own message, and help is still printed when the assets have a
    // problem.
    if (!options.error && !options.help && !app::AssetsProblem().empty()) options.error = app::AssetsProblem();
    if (command == "race" && !options.error) return app::RunRaceCommand(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    if (command == "career-sim" && !options.error) {
        return app::RunCareerSimCommand(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    }
    if (command == "mp-sim" && !options.error) return app::RunMpSimCommand(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    if (options.error) {
        std::fprintf(stderr, "zorvex: %s (see zorvex --help)\n", options.error->c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }

    const char* display = std::getenv("DISPLAY");
    // An unset DISPLAY and an empty one both mean no window.
    bool windowWanted = !options.headless && display && *display;
    // Headless runs echo every log line, with its level, to standard error.
    engine::Log::SetEchoToStderr(true);
    // One game per data folder: a second one says so and runs without saving.
    const storage::FolderClaim claim = storage::ClaimDataFolder(storage::DataFolder());
    // The window (or the null renderer), the engine's clock, a quick race and a screenshot.
    app::Presentation presentation(options, windowWanted);
    if (!presentation.Problem().empty()) {
        std::fprintf(stderr, "zorvex: %s (see zorvex --help)\n", presentation.Problem().c_str());
        return 2;
    }

    // Opening the window puts the window system's own handlers in place of ours.
    app::InstallStopSignals();

    // The backend (embedded unless --backend or --offline) lives until after the engine stops.
    app::OnlineSetup online(options, claim == storage::FolderClaim::InUse);
    app::RegisterScenes(&online.services(), options.developer);
    // Both generators are seeded before the first scene loads, so whatever that load draws from
    // them already follows the seed.
    if (options.seed) {
        engine::Random::InitState(static_cast<std::uint32_t>(*options.seed));
        engine::Random::Shared().Seed(static_cast<std::uint32_t>(*options.seed));
    }
    if (options.gallery) {
        engine::SceneManager::RegisterScene(ui::WidgetGalleryScene, [](engine::Scene&) { ui::BuildWidgetGallery(); });
        engine::SceneManager::LoadScene(ui::WidgetGalleryScene);
    } else if (!presentation.LoadQuickRace()) {
        engine::SceneManager::LoadScene(app::FirstScene);
    }

    if (options.script) {
        app::ScriptScreenshots screenshots;
        app::ScriptPad pad;
        // Declared outside the window check because the callbacks hold it by reference and
        // RunScript calls them after that block ends.
        app::VirtualPad virtualPad;
        // Without a window the callbacks stay empty, which leaves the script with the input
        // layer's own pad and no screenshots.
        if (presentation.HasWindow()) {
            screenshots.request = [&presentation](const std::filesystem::path& path) { presentation.RequestScreenshot(path); };
            screenshots.written = [&presentation] { return presentation.RequestedScreenshotWritten(); };
            pad.connect = [&virtualPad](const std::string& name) { return virtualPad.Connect(name); };
            pad.disconnect = [&virtualPad] { virtualPad.Disconnect(); };
            pad.button = [&virtualPad](int button, bool down) { virtualPad.SetButton(button, down); };
            pad.axis = [&virtualPad](int axis, float value) { virtualPad.SetAxis(axis, value); };
        }
        int code = app::RunScript(*options.script, std::cout, screenshots, pad);
        engine::Engine::Shutdown();
        // A stop signal outranks the script's result: after Ctrl+C the run returns 130 even if an
        // action had failed with 1.
        return app::StopExitCode() ? app::StopExitCode() : code;
    }

    int framesRun = 0;
    // Asked before each frame, so a limit of 0 runs none and a limit of 3 ends once framesRun
    // reaches 3. Without a limit only a quit request ends the loop.
    auto keepRunning = [&] {
        if (engine::Application::quitRequested()) return false;
        return !options.frames || framesRun < *options.frames;
    };
    while (keepRunning()) {
        engine::Engine::RunFrame();
        ++framesRun;
    }
    engine::Engine::Shutdown();

    std::printf("frames: %d\ngame time: %.3f s\n", engine::Time::frameCount(), engine::Time::time());
    return app::StopExitCode() ? app::StopExitCode() : presentation.ExitCode();
}
