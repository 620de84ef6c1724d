// The menu chrome in a real window under a virtual X server, with real X input (xdotool) and
// SDL's own virtual game controller: the home screen inside its two bars, the warning popup over
// the dimmed chrome, the help popup that the keyboard's H opens on the controls screen and its
// Escape closes, and the pause menu that Escape opens over a running race, which the pad's Start
// resumes and opens again. The game runs a script that waits for each step while the test sends
// the keys, and writes a screenshot of each, which the test measures. Without a window or
// xdotool the test skips.
#include "app/Presentation.h"
#include "platform/render/Image.h"
#include "WindowRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace windowtest;

const std::string Home = "UIManager/ScreensCanvas/HomeScreenUI/Background/";
const std::string Help = "UIManager/PopupsCanvas/HelpPopup/Background";

std::string Script(const fs::path& folder)
{
    const auto shot = [&](const char* name) { return "wait 0.3\nscreenshot " + (folder / name).string() + "\n"; };
    return "wait-screen HomeScreen 60\nwait 1.5\n"
           "click UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\n" + shot("home.png") +
           // A failed login's warning: a tap on it goes home.
           "show-screen GenericWarning\n" + shot("warning.png") +
           "click UIManager/PopupsCanvas/GenericWarningUI/Background\nexpect-screen HomeScreen\n"
           // The test's H opens the help, its Escape closes it.
           "click " + Home + "ControlsButton\nwait-shown " + Help + " 60\n" + shot("help.png") +
           "wait-hidden " + Help + " 60\nexpect-screen ControlsScreen\nback\n"
           // The test's Escape pauses the race; the pad's Start resumes it and pauses it again.
           "click " + Home + "HotLapButton\ncomputer-drives\nlaunch\nwait-screen InGame 60\n"
           "wait-screen PauseMenu 60\n" + shot("pause.png") +
           "pad-connect\npad start\nexpect-screen InGame\npad start\nexpect-screen PauseMenu\nexit-race\nwait-scene Empty 10\n";
}

double Brightness(Pixel p) { return p.r + p.g + p.b; }

} // namespace

TEST(MenuChromeWindow, BarsWarningHelpAndThePauseMenuFromTheKeyboardAndAPad)
{
    if (!Have("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    const fs::path folder = ReturningPlayerFolder("chrome");
    std::ofstream(folder / "chrome.script") << Script(folder);

    Game game("--offline --window 1280x720 --script '" + (folder / "chrome.script").string() + "'", folder / "data");
    if (!game.WaitFor("screenshot:")) {
        if (game.Close() == app::NoWindowExitCode || game.output().find("needs a window") != std::string::npos) {
            GTEST_SKIP() << "no window could be opened";
        }
        FAIL() << game.output();
    }
    ASSERT_TRUE(game.WaitFor("screen: ControlsScreen")) << game.output();
    ASSERT_EQ(Shell("sleep 0.3 && xdotool keydown h && sleep 0.15 && xdotool keyup h"), 0);
    ASSERT_TRUE(game.WaitFor("screenshot:")) << game.output();
    ASSERT_EQ(Shell("xdotool key Escape"), 0);
    ASSERT_TRUE(game.WaitFor("screen: InGame")) << game.output();
    // Any key ends the track's fly-by; then Escape pauses.
    ASSERT_EQ(Shell("sleep 0.5 && xdotool key Return && sleep 3 && xdotool key Escape"), 0);
    ASSERT_TRUE(game.WaitFor("screenshot:")) << game.output();
    EXPECT_EQ(game.Close(), 0) << game.output();
    EXPECT_NE(game.output().find("screen: PauseMenu\nscreenshot: " + (folder / "pause.png").string() +
                                 "\nscreen: InGame\nscreen: PauseMenu\n"),
              std::string::npos)
        << game.output();

    // Points in the 1280x720 picture, y down from the top.
    const auto image = [&](const char* name) {
        std::optional<render::Image> read = render::ReadImage(folder / name);
        EXPECT_TRUE(read.has_value()) << name;
        return read.value_or(render::Image{});
    };
    const render::Image home = image("home.png"), warning = image("warning.png"), help = image("help.png"), pause = image("pause.png");
    ASSERT_FALSE(home.pixels.empty() || warning.pixels.empty() || help.pixels.empty() || pause.pixels.empty());
    // Home: both bars span the width, in their own colour on the backdrop.
    const Pixel backdrop = At(home, 640, 600);
    for (float y : {10.0f, 712.0f}) {
        EXPECT_TRUE(Same(At(home, 4, y), At(home, 1276, y))) << y;
        EXPECT_FALSE(Same(At(home, 4, y), backdrop)) << y;
    }
    // The warning: its icon in the accent colour over the dimmed chrome.
    const Pixel icon = At(warning, 620, 222);
    EXPECT_GT(icon.r, 200);
    EXPECT_LT(icon.b, 80);
    EXPECT_LT(Brightness(At(warning, 640, 600)), Brightness(backdrop));
    EXPECT_LT(Brightness(At(warning, 4, 10)), Brightness(At(home, 4, 10)));
    // The help: its panel over the dimmed controls screen.
    EXPECT_TRUE(Same(At(help, 300, 450), At(warning, 400, 450))) << "the popups' panel";
    EXPECT_LT(Brightness(At(help, 640, 620)), Brightness(backdrop));
    // The pause menu: its column at the left, the race beside it (left of the controls panel,
    // which starts at 35 % of the width).
    const Pixel column = At(pause, 180, 620), race = At(pause, 404, 600);
    EXPECT_FALSE(Same(column, race));
    EXPECT_FALSE(Same(race, backdrop));
    if (!HasFailure()) fs::remove_all(folder);
}
