#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    // The window's size; without it the stored setting, else the display's size.
    std::optional<std::pair<int, int>> window;
    bool gallery = false; // the widget gallery instead of the game
    std::optional<std::string> backendUrl; // a running zorvex-backend instead of the embedded one
    std::optional<std::string> relayAddress; // a running zorvex-relay ("HOST:PORT") instead of the embedded one
    bool offline = false;                  // no backend: the offline paths run
    bool developer = false;                // the developer overlay shows its actions
    bool packageVehicle = false;           // --vehicle package: the racing package's own cars
    std::optional<int> seed;               // the random generators' seed of a headless run
    // Set when the command line cannot be used; the message names the offending argument.
    std::optional<std::string> error;
};

Options ParseCommandLine(const std::vector<std::string>& arguments);
// "1600x900" as a width and a height; none when malformed or out of range.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view value);
std::string HelpText();

} // namespace app
