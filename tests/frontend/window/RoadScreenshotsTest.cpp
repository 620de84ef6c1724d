// The screens on the road to a race photographed in a window under a virtual X server: the
// showroom's cars stand visible on their podiums in the pictures of the race set-up and the
// car-class picker; and the controls screen with its chosen input framed. Without a window the
// game says so with its own exit code and the test skips.
#include "app/Presentation.h"
#include "platform/render/Image.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The share of the cars' paint in a rectangle (clearly coloured or white pixels), x and y from
// the picture's top-left corner in pixels.
double PaintShare(const render::Image& image, int x0, int y0, int x1, int y1)
{
    int coloured = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
            // The skins' colours and white, not the grey podium or the orange marks on it.
            const int high = std::max({p[0], p[1], p[2]});
            const int low = std::min({p[0], p[1], p[2]});
            const bool orange = p[0] > p[1] && p[1] > p[2] && p[0] - p[2] > 100 && p[1] - p[2] > 30;
            if ((high - low > 60 && !orange) || low > 170) ++coloured;
            ++n;
        }
    }
    return n ? static_cast<double>(coloured) / n : 0.0;
}

// The share of the theme's accent (the frame round a chosen card) in a rectangle.
double AccentShare(const render::Image& image, int x0, int y0, int x1, int y1)
{
    int accent = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
            if (p[0] > 200 && p[1] > 120 && p[1] < 190 && p[2] < 80) ++accent;
            ++n;
        }
    }
    return n ? static_cast<double>(accent) / n : 0.0;
}

TEST(RoadScreenshots, TheCarsStandVisibleOnTheirPodiumsOnTheSetUpAndTheCarPicker)
{
    const fs::path folder = fs::temp_directory_path() / ("zorvex-road-shots-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    fs::copy_file(fs::path(ZORVEX_SOURCE_DIR) / "tests/shell/data/PlayerPrefs.json", folder / "data/PlayerPrefs.json");
    const std::string command = "cd '" + folder.string() + "' && ZORVEX_DATA_DIR='" + (folder / "data").string() + "' " +
                                ZORVEX_BINARY + " --offline --window 1280x720 --script '" + ZORVEX_SOURCE_DIR +
                                "/tests/frontend/data/Screenshots.script' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exitCode == app::NoWindowExitCode) GTEST_SKIP() << "no window could be opened (no display or no OpenGL 3.3)";
    ASSERT_EQ(exitCode, 0);

    for (const char* name : {"home.png", "setup.png", "carpicker.png", "trackpicker.png", "controls.png"}) {
        const auto image = render::ReadImage(folder / name);
        ASSERT_TRUE(image.has_value()) << name;
        EXPECT_EQ(image->width, 1280) << name;
        EXPECT_EQ(image->height, 720) << name;
    }
    // The set-up's picture of the chosen class.
    const auto setup = render::ReadImage(folder / "setup.png");
    EXPECT_GT(PaintShare(*setup, 92, 140, 588, 450), 0.04);
    // Each class card's picture on the car-class picker.
    const auto picker = render::ReadImage(folder / "carpicker.png");
    for (int card = 0; card < 5; ++card) {
        const int x = 640 - 500 + 250 * card;
        EXPECT_GT(PaintShare(*picker, x - 112, 240, x + 112, 380), 0.04) << "card " << card;
    }
    // The home and track pictures hold no showroom.
    const auto home = render::ReadImage(folder / "home.png");
    EXPECT_LT(PaintShare(*home, 0, 100, 1280, 620), 0.01);
    // The controls screen of a returning player: the frame lies round the arrows' card, the
    // chosen input, and not round the wheel's.
    const auto controls = render::ReadImage(folder / "controls.png");
    EXPECT_GT(AccentShare(*controls, 790, 270, 980, 285), 0.15);
    EXPECT_LT(AccentShare(*controls, 300, 270, 490, 285), 0.01);
    fs::remove_all(folder);
}

} // namespace
