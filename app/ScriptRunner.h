#pragma once

// Drives the game's screens from a file of actions, one per line, on the virtual clock. Every
// action that reaches a widget does it as a player would (a press at its centre, keys through
// the event system) and is refused when the player could not (hidden, disabled, covered):
//
//     # comment
//     wait 12.5                      run 12.5 s (also while the pause menu stops game time)
//     click PATH                     press and release at the widget's centre
//     hold PATH 1.5                  press at the widget's centre, hold it 1.5 s, release
//     select PATH                    give the widget the keyboard and controller focus
//     navigate down [N]              a direction (up, down, left, right), N times
//     submit                         Return or the controller's A on the selected widget
//     back                           Escape or the controller's B (what no widget takes goes back)
//     type PATH Some text            focus the text field and type the text (UTF-8)
//     slider PATH 42                 drag the slider's handle to the value
//     drag PATH 120 0                drag from the widget's centre by x and y canvas units
//     keyboard-type Some text        type on the on-screen keyboard (a fake without a window)
//     keyboard-done                  its Done (keyboard-cancel: its Cancel)
//     key Return                     press and release a key (SDL's key names), as a player taps it
//     expect-screen HomeScreen       the screen manager's current screen
//     wait-screen LoadingScreen 30   run until that screen is current (at most 30 s)
//     expect-text PATH Some text     the text shown at PATH (a text field's text)
//     expect-value PATH 42           the slider's value
//     expect-shown PATH              the object at PATH is shown (expect-hidden: it is not)
//     wait-shown PATH 10             run until it is shown (wait-hidden: hidden), at most 10 s
//     wait-interactable PATH 10      run until the button can be pressed, at most 10 s
//     show-screen GenericWarning     show a screen as the game's code does where no button
//                                    leads to it (a warning after a failed login, the version
//                                    error)
//     expect-selected PATH           the selected widget (expect-selected none: nothing)
//     expect-interactable PATH       the widget takes input (expect-disabled: it does not)
//     expect-keyboard                the on-screen keyboard is open (expect-no-keyboard)
//     expect-scene RichmondRaceway   the active scene
//     wait-scene RichmondRaceway 30  run until that scene is active (at most 30 s)
//     screenshot FILE                write the next frame as a PNG (needs a window)
//     pad-connect Xbox Controller    plug in a game controller of that name (default "Xbox
//                                    Controller"); pad-disconnect unplugs it
//     pad start                      press and release a button of it (SDL's names: a, b, x, y,
//                                    back, start, leftshoulder, rightshoulder, dpup, dpdown, ...)
//     pad-axis lefttrigger 0.8       move a stick or trigger (leftx, lefty, rightx, righty,
//                                    lefttrigger, righttrigger) to a value from -1 to 1
//     launch                         start a race from the stored choices
//     pause                          open the pause menu, as the in-race pause button does
//     restart                        restart the current race, as the pause menu's and the
//                                    results screen's Restart do
//     exit-race                      leave the race for the menus
//     wait-text 120 PATH = Some text run at the game's own pace (real time) until the text
//                                    shows, at most 120 s: for what other players do
//     wait-shown 120 PATH            the same until the object shows
//     computer-drives                the computer drives the player's car in the races that
//                                    follow (a script has no hands at the wheel)
//     wait-login 20                  run until the backend login is in force (at most 20 s)
//     expect-board BMod ZVM 2        the best-lap board of the class and track, read from the
//                                    top, holds at least 2 rows; each is printed as "board: ..."
//
// Waits are finite: at most an hour of game time each (timeouts of wait-screen and wait-scene
// default to 60 s). A restart shows the loading screen without adding it to the navigation
// history, so the current screen stays the one the restart came from: check the loading screen
// with expect-shown. The in-race screen takes over from it by a step back, which needs the
// pause menu or the results screen in front of the in-race screen, as in the game.
//
// Every screen shown is printed as "screen: <name>". A failed action prints its line and why;
// an unknown action or a wait that is not a number of seconds fails before anything runs.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr float MaximumScriptWait = 3600.0f;

// Asks for a PNG of the next frame drawn; then tells whether it was written.
struct ScriptScreenshots {
    std::function<void(const std::filesystem::path&)> request;
    std::function<bool()> written;
};

// The game controller a script plugs in. Unset, the input layer's scripted one (headless); a
// window gives a virtual pad of its own that comes in through the window's controller events.
struct ScriptPad {
    // Empty, or why the pad could not be plugged in.
    std::function<std::string(const std::string& name)> connect;
    std::function<void()> disconnect;
    std::function<void(int button, bool down)> button; // SDL_GameControllerButton
    std::function<void(int axis, float value)> axis;   // SDL_GameControllerAxis, -1..1
};

struct ScriptAction {
    int line = 0;
    std::string verb;
    std::string argument; // the rest of the line
};

struct ParsedScript {
    std::vector<ScriptAction> actions;
    std::string error; // "line N: ..." (an unknown action, a bad wait), empty when every line is usable
};

// The actions of a script's text, comments and blank lines left out.
ParsedScript ParseScript(std::string_view text);

// Runs the script after the first scene was loaded; the exit code of the run (0: every action
// held, 1: an action failed, 2: the script cannot be read, is a folder, or has an unknown
// action or a wait without a finite number of seconds).
int RunScript(const std::string& path, std::ostream& out, const ScriptScreenshots& screenshots = {}, const ScriptPad& pad = {});

} // namespace app
