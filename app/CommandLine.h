#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for. New options and commands ("race", "--script",
// "--screenshot") are added here and in the option table of CommandLine.cpp, nowhere else.
struct Options {
    bool help = false;
    bool headless = false;
    std::optional<int> frames;
    // A file of screen actions to run on the virtual clock (app/ScriptRunner.h).
    std::optional<std::string> script;
    std::optional<std::string> screenshot; // PNG written after --frames N frames
    std::optional<std::string> quickRace;  // a track name
    std::optional<std::string> timeOfDay;  // Day, SunSet or Night
    std::optional<std::string> backendUrl; // a running zorvex-backend instead of the embedded one
    std::optional<std::string> relayAddress; // a running zorvex-relay ("HOST:PORT") instead of the embedded one
    // Set when the command line cannot be used; the message names the offending argument.
    std::optional<std::string> error;
};

Options ParseCommandLine(const std::vector<std::string>& arguments);
std::string HelpText();

} // namespace app
