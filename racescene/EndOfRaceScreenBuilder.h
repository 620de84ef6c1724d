#pragma once

// Builds the results screen and its rows into the screen set at boot, in the place of the
// shell's empty frame (ScreenBuilders::results, shell/ShellScreens.h).

class UIManager;
namespace engine {
class GameObject;
}

namespace racescene {

// The results screen under the screens canvas; sets the manager's reference to it and points
// the controller's list scrolling at it.
void BuildResultsScreen(UIManager& manager, engine::GameObject& screensCanvas);

// The rows the screen has: the largest race's cars and one more, since the time-trial list
// uses one row fewer than there are.
inline constexpr int RESULT_ROWS = 21;

} // namespace racescene
