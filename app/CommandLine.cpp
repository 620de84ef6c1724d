/*
 * Turns the game's arguments into an Options value and writes the matching help text, both from
 * one table of rules. ParseCommandLine splits an argument into a name and a value, finds the name
 * in OptionTable and hands the value to that rule's apply function, which checks it and fills the
 * Options. A rule refuses a value by returning a message; the parser stores the first message in
 * Options::error and stops. HelpText walks the same table in the same order, so a new row is
 * parsed and listed at once.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>
#include <string_view>

namespace app {

namespace {

// One row of the option table. An empty valueName makes ParseCommandLine refuse a value and
// HelpText print the name alone. The views refer to string literals, so a row must not be given
// text that dies before the table.
struct OptionRule {
    std::string_view name;
    std::string_view valueName; // empty for a flag
    std::string_view help;
    // Applies the option; returns an error message, or an empty string.
    std::function<std::string(Options&, std::string_view value)> apply;
};

// Reads the whole of value as an int of 0 or more. from_chars reports empty text and overflow as
// errors and stops at the first character it cannot use, so "12x" yields 12 but fails the end
// check, while "-1" parses and fails the sign check. out is written after the checks, so a refused
// value leaves it as it was.
std::string ParseCount(std::string_view value, std::optional<int>& out, std::string_view option)
{
    int n = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || n < 0) {
        return std::string(option) + " needs a whole number of 0 or more, not '" + std::string(value) + "'";
    }
    out = n;
    return {};
}

} // namespace

// Splits at the first lower-case x and needs a full number on each side. "1600x900" gives 1600 and
// 900; "1600x900x2" leaves "900x2" on the right, where parsing stops early, so the result is none,
// as it is for "1600x".
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view value)
{
    const size_t x = value.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    int width = 0, height = 0;
    const std::string_view w = value.substr(0, x), h = value.substr(x + 1);
    auto [wEnd, wError] = std::from_chars(w.data(), w.data() + w.size(), width);
    auto [hEnd, hError] = std::from_chars(h.data(), h.data() + h.size(), height);
    if (wError != std::errc() || hError != std::errc() || wEnd != w.data() + w.size() || hEnd != h.data() + h.size()) {
        return std::nullopt;
    }
    // The bounds are inclusive, so 320x240 passes; the lower ones also turn away zero and negative
    // numbers, which from_chars accepts.
    if (width < 320 || height < 240 || width > 16384 || height > 16384) return std::nullopt;
    return std::pair{width, height};
}

namespace {

const std::vector<OptionRule>& OptionTable()
{
    // Built on the first call and kept, so the rule pointer held by ParseCommandLine stays valid.
    static const std::vector<OptionRule> table = {
        {"--help", "", "show this help and exit",
         [](Options& o, std::string_view) {
             o.help = true;
             return std::string();
         }},
        {"--headless", "", "run without a window, on the virtual clock (the default without a display)",
         [](Options& o, std::string_view) {
             o.headless = true;
             return std::string();
         }},
        {"--frames", "N", "run N frames, print the frame count and game time reached, and exit",
         [](Options& o, std::string_view value) { return ParseCount(value, o.frames, "--frames"); }},
        {"--script", "FILE", "drive the screens from a file of actions (click, wait, expect, launch), then exit",
         [](Options& o, std::string_view value) {
             if (value.empty()) return std::string("--script needs a file name");
             o.script = std::string(value);
             return std::string();
         }},
        {"--screenshot", "FILE", "write the frame after --frames N frames to FILE as a PNG (needs a window)",
         [](Options& o, std::string_view value) {
             o.screenshot = std::string(value);
             return std::string();
         }},
        {"--quick-race", "TRACK", "start a single race on TRACK with the stored car and 9 computer drivers",
         [](Options& o, std::string_view value) {
             o.quickRace = std::string(value);
             return std::string();
         }},
        {"--window", "WxH", "open the window at this size (default: the setting in Display.json, else the display's size)",
         [](Options& o, std::string_view value) {
             o.window = ParseWindowSize(value);
             if (!o.window) return "--window is WIDTHxHEIGHT (320x240 or more), not '" + std::string(value) + "'";
             return std::string();
         }},
        {"--gallery", "", "show the widget gallery (one of each widget in each state) instead of the game",
         [](Options& o, std::string_view) {
             o.gallery = true;
             return std::string();
         }},
        {"--time", "TIME", "time of day of the quick race: Day, SunSet or Night",
         [](Options& o, std::string_view value) {
             if (value != "Day" && value != "SunSet" && value != "Night") {
                 return "--time is Day, SunSet or Night, not '" + std::string(value) + "'";
             }
             o.timeOfDay = std::string(value);
             return std::string();
         }},
        {"--vehicle", "KIND", "the cars of the quick race: game (the default) or package (the racing package's own)",
         [](Options& o, std::string_view value) {
             if (value != "game" && value != "package") {
                 return "--vehicle is game or package, not '" + std::string(value) + "'";
             }
             o.packageVehicle = value == "package";
             return std::string();
         }},
        {"--backend", "URL", "use the zorvex-backend at URL (http://HOST:PORT) instead of the one embedded in the game",
         [](Options& o, std::string_view value) {
             if (!value.starts_with("http://") && !value.starts_with("https://")) {
                 return "--backend needs an http:// or https:// address, not '" + std::string(value) + "'";
             }
             o.backendUrl = std::string(value);
             return std::string();
         }},
        {"--relay", "HOST:PORT", "play online races on the zorvex-relay at HOST:PORT instead of the one embedded in the game",
         [](Options& o, std::string_view value) {
             // The last colon separates the port. Without a colon digits is empty and from_chars
             // reports an error; a colon at position 0 means the host is missing, as in ":4000".
             const size_t colon = value.rfind(':');
             int port = 0;
             const std::string_view digits = colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1);
             auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
             if (colon == 0 || colon == std::string_view::npos || error != std::errc() || end != digits.data() + digits.size() ||
                 port < 1 || port > 65535) {
                 return "--relay needs HOST:PORT (a port of 1 to 65535), not '" + std::string(value) + "'";
             }
             o.relayAddress = std::string(value);
             return std::string();
         }},
        {"--offline", "", "play without any backend (no login, leaderboards or online races)",
         [](Options& o, std::string_view) {
             o.offline = true;
             return std::string();
         }},
        {"--developer", "", "show the developer actions in the developer overlay (F12)",
         [](Options& o, std::string_view) {
             o.developer = true;
             return std::string();
         }},
        {"--seed", "S", "seed the game's random generators (a headless run repeats with the same seed)",
         [](Options& o, std::string_view value) { return ParseCount(value, o.seed, "--seed"); }},
    };
    return table;
}

} // namespace

// Reads the arguments from left to right and stops at the first error. Options applied before that
// point stay set in the result, so a caller must look at error before it uses the rest. A repeated
// option overwrites its earlier value.
Options ParseCommandLine(const std::vector<std::string>& arguments)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "-h") argument = "--help";
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        // The first equals sign splits, so "--script=a=b.txt" gives the name "--script" and the
        // value "a=b.txt". inlineValue stays unset without an equals sign, unlike in "--script=",
        // whose value is present but empty and is refused by the rule itself.
        if (size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        const OptionRule* entry = nullptr;
        for (const OptionRule& candidate : OptionTable()) {
            if (candidate.name == name) entry = &candidate;
        }
        if (!entry) {
            options.error = "unknown argument '" + std::string(argument) + "'";
            return options;
        }
        std::string_view value;
        if (!entry->valueName.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                // The increment consumes the value so that the loop does not read it as an option.
                // It is taken whatever it looks like: "--frames --headless" passes "--headless" to
                // ParseCount, which refuses it.
                value = arguments[++i];
            } else {
                options.error = std::string(name) + " needs a value (" + std::string(entry->valueName) + ")";
                return options;
            }
        } else if (inlineValue) {
            options.error = std::string(name) + " takes no value";
            return options;
        }
        if (std::string message = entry->apply(options, value); !message.empty()) {
            options.error = message;
            return options;
        }
    }
    return options;
}

std::string HelpText()
{
    std::string text = "Usage: zorvex [options]\n"
                       "       zorvex race --track T --car C --ai N --laps L --seed S [--start standing|rolling]\n"
                       "                   [--vehicle game|package]\n"
                       "       zorvex career-sim --class C --weekends N --seed S [--finish P|--player-wins]\n"
                       "       zorvex mp-sim --clients N --track T --laps L --seed S [--car C] [--races R] [--fast]\n"
                       "       zorvex vehiclecal [--vehicle package]   (the five car classes' measured handling)\n\nOptions:\n";
    for (const OptionRule& entry : OptionTable()) {
        std::string left = "  ";
        left += entry.name;
        if (!entry.valueName.empty()) {
            left += ' ';
            left += entry.valueName;
        }
        // Pads short entries so that their help begins in one column. "  --frames N" is 12
        // characters and grows to 18; "  --quick-race TRACK" has 20 and is kept whole, where an
        // unguarded resize would cut it.
        if (left.size() < 18) left.resize(18, ' ');
        text += left;
        text += ' ';
        text += entry.help;
        text += '\n';
    }
    // --assets has no row in the table, so its help is written out here and ParseCommandLine would
    // answer it as an unknown argument.
    text += "  --assets DIR      read the game's assets from DIR, for every command (else $ZORVEX_ASSETS_DIR, else\n"
            "                    share/zorvex2 beside the installed binary)\n";
    return text;
}

} // namespace app
