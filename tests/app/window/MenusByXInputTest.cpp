// The menus in a real window under a virtual X server, driven by real X input (xdotool): a
// mouse click on a home-screen button opens its screen; Down, Return and Escape move, press
// and go back; first in the window at the display's 1920x1080, which it fills, then again after
// the window is resized to 1280x720. The game runs a script that waits for each screen while
// the test sends the input, and writes screenshots, which the test measures. Without a window
// or xdotool the test skips.
#include "app/Presentation.h"
#include "platform/render/Image.h"
#include "WindowRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace windowtest;

const std::string HomeButtons = "UIManager/ScreensCanvas/HomeScreenUI/Background/";

// The script's part of one round: the test's click opens the race set-up, its Escape goes
// home, its Down moves from Hot Laps (selected by the click) to Career, its Return opens Career
// and its Escape goes home again; then a screenshot of the home screen.
std::string Round(const fs::path& shot)
{
    return "wait-screen RaceSetup 60\nwait-screen HomeScreen 60\nwait-screen CareerScreen 60\n"
           "expect-selected " + HomeButtons + "CareerButton\nwait-screen HomeScreen 60\nwait 0.3\n"
           "screenshot " + shot.string() + "\n";
}

// The test's part: the input of a round, in a window of that size.
void PlayRound(Game& game, const std::string& window, int width, int height)
{
    // The reference layout scaled to the window: Hot Laps sits 285 left of and 90 above the
    // centre, in units of the 1280x720 layout.
    const float scale = static_cast<float>(height) / 720.0f;
    const int x = static_cast<int>(width / 2.0f - 285.0f * scale);
    const int y = static_cast<int>(height / 2.0f - 90.0f * scale);
    ASSERT_EQ(Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
    ASSERT_TRUE(game.WaitFor("screen: RaceSetup")) << game.output();
    ASSERT_EQ(Shell("xdotool key Escape"), 0);
    ASSERT_TRUE(game.WaitFor("screen: HomeScreen")) << game.output();
    ASSERT_EQ(Shell("xdotool key Down && sleep 0.2 && xdotool key Return"), 0);
    ASSERT_TRUE(game.WaitFor("screen: CareerScreen")) << game.output();
    ASSERT_EQ(Shell("xdotool key Escape"), 0);
    ASSERT_TRUE(game.WaitFor("screen: HomeScreen")) << game.output();
    ASSERT_TRUE(game.WaitFor("screenshot:")) << game.output();
}

// The home screen fills the window: the top bar spans its width and the buttons stand where
// the clicks went, in the button colour on the backdrop.
void ExpectHomeFills(const fs::path& shot, int width, int height)
{
    const std::optional<render::Image> image = render::ReadImage(shot);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, width);
    ASSERT_EQ(image->height, height);
    const float scale = static_cast<float>(height) / 720.0f;
    const Pixel bar = At(*image, width / 2.0f + 300.0f * scale, 10.0f * scale);
    EXPECT_TRUE(Same(At(*image, width - 4.0f, 10.0f * scale), bar)) << shot;
    EXPECT_TRUE(Same(At(*image, 4.0f, 10.0f * scale), bar)) << shot;
    const float buttonY = height / 2.0f - 115.0f * scale;
    // (Hot Laps, under the mouse, is highlighted; Single Race and Multiplayer are not.)
    const Pixel singleRace = At(*image, width / 2.0f, buttonY);
    const Pixel backdrop = At(*image, width / 2.0f, height / 2.0f + 200.0f * scale);
    EXPECT_FALSE(Same(singleRace, backdrop)) << shot;
    EXPECT_FALSE(Same(At(*image, width / 2.0f - 285.0f * scale, buttonY), backdrop)) << shot;
    EXPECT_TRUE(Same(At(*image, width / 2.0f + 285.0f * scale, buttonY), singleRace)) << shot;
}

} // namespace

TEST(MenusByXInput, AClickDownReturnAndEscapeDriveTheHomeScreenAtTheDisplaysSizeAndAfterAResize)
{
    if (!Have("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    const fs::path folder = ReturningPlayerFolder("xinput");
    std::ofstream(folder / "menus.script")
        << "wait-screen HomeScreen 60\nwait 1.5\n"
        << "click UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\nwait 0.5\n"
        << "screenshot " << (folder / "ready.png").string() << "\n"
        << Round(folder / "home1080.png") << Round(folder / "home720.png");

    // No --window: the window opens at the display's size.
    Game game("--script '" + (folder / "menus.script").string() + "'", folder / "data");
    if (!game.WaitFor("screenshot:")) {
        if (game.Close() == app::NoWindowExitCode || game.output().find("needs a window") != std::string::npos) {
            GTEST_SKIP() << "no window could be opened";
        }
        FAIL() << game.output();
    }
    const std::string window = "$(xdotool search --sync --name 'Zorvex 2' | head -1)";
    PlayRound(game, window, 1920, 1080);
    ExpectHomeFills(folder / "home1080.png", 1920, 1080);
    ASSERT_EQ(Shell("xdotool windowsize " + window + " 1280 720 && sleep 0.5"), 0);
    PlayRound(game, window, 1280, 720);
    ExpectHomeFills(folder / "home720.png", 1280, 720);
    EXPECT_EQ(game.Close(), 0) << game.output();
    if (!HasFailure()) fs::remove_all(folder);
}

TEST(WidgetGallery, ScreenshotsAtBothSizesShowTheFocusTheHandlesTheSpritesAndTheRenderTexture)
{
    const fs::path folder = fs::temp_directory_path() / ("zorvex-gallery-" + std::to_string(::getpid()));
    fs::create_directories(folder / "data");
    struct Size {
        int width, height;
        std::string setting; // Display.json
    };
    // The display's size, then the size the player set in the data folder.
    for (const Size& size : {Size{1920, 1080, ""}, Size{1280, 720, R"({"window": "1280x720"})"}}) {
        if (!size.setting.empty()) std::ofstream(folder / "data/Display.json") << size.setting;
        const fs::path shot = folder / ("gallery" + std::to_string(size.height) + ".png");
        const int code = Shell("ZORVEX_DATA_DIR='" + (folder / "data").string() + "' " + ZORVEX_BINARY +
                               " --gallery --screenshot '" + shot.string() + "' --frames 20 >/dev/null 2>&1");
        if (code == app::NoWindowExitCode) GTEST_SKIP() << "no window could be opened";
        ASSERT_EQ(code, 0);
        const std::optional<render::Image> image = render::ReadImage(shot);
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->width, size.width);
        ASSERT_EQ(image->height, size.height);
        // Points of the 1280x720 layout (x right, y down from the top-left), at the window's scale.
        const float s = static_cast<float>(size.height) / 720.0f;
        const auto at = [&](float x, float y) { return At(*image, x * s, y * s); };
        // The focus outline on the left edge of the selected button.
        EXPECT_TRUE(Same(at(372.5f, 154.0f), {250, 199, 64})) << shot;
        // The volume slider's handle at 75 and its orange fill before it.
        EXPECT_TRUE(Same(at(160.0f, 308.0f), {242, 242, 237})) << shot;
        EXPECT_TRUE(Same(at(80.0f, 308.0f), {245, 158, 33})) << shot;
        // The chequered flag sprite: black and white squares side by side.
        const Pixel a = at(697.0f, 141.0f), b = at(709.0f, 141.0f);
        EXPECT_TRUE((a.r > 200 && b.r < 60) || (a.r < 60 && b.r > 200)) << shot;
        // The render texture: the turning car's red body in the middle of the picture.
        const Pixel car = at(1170.0f, 192.0f);
        EXPECT_GT(car.r, car.b + 80) << shot;
    }
    fs::remove_all(folder);
}
