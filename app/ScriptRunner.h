#pragma once

// Drives the game's screens from a file of actions, one per line, on the virtual clock:
//
//     # comment
//     wait 12.5                      run 12.5 s (also while the pause menu stops game time)
//     click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton
//     expect-screen HomeScreen       the screen manager's current screen
//     wait-screen LoadingScreen 30   run until that screen is current (at most 30 s)
//     expect-text PATH Some text     the text shown at PATH
//     expect-shown PATH              the object at PATH is shown (expect-hidden: it is not)
//     expect-scene RichmondRaceway   the active scene
//     wait-scene RichmondRaceway 30  run until that scene is active (at most 30 s)
//     launch                         start a race from the stored choices
//     pause                          open the pause menu, as the in-race pause button does
//     restart                        restart the current race, as the pause menu's and the
//                                    results screen's Restart do
//     exit-race                      leave the race for the menus
//     type PATH Some text            focus the text field and type the text
//     create-race 4821 Jo's Race     what the race set-up's Create Race does in multiplayer
//                                    mode, with the stored choices (a password, or - for a
//                                    public race)
//     wait-text 120 PATH = Some text run at the game's own pace (real time) until the text
//                                    shows, at most 120 s: for what other players do
//     wait-shown 120 PATH            the same until the object shows
//
// A restart shows the loading screen without adding it to the navigation history, so the
// current screen stays the one the restart came from: check the loading screen with
// expect-shown. The in-race screen takes over from it by a step back, which needs the pause
// menu or the results screen in front of the in-race screen, as in the game.
//
// Every screen shown is printed as "screen: <name>". A failed action prints its line and why;
// an unknown action fails before anything runs.

#include <iosfwd>
#include <string>

namespace app {

// Runs the script after the first scene was loaded; the exit code of the run (0: every action
// held, 1: an action failed, 2: the script cannot be read or has an unknown action).
int RunScript(const std::string& path, std::ostream& out);

} // namespace app
