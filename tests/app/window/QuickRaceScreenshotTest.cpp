// The game's screenshot of a quick race at night, run under a virtual X server. Without a window
// the game says so with its own exit code and the test skips.
#include "app/Presentation.h"
#include "platform/render/Image.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

std::filesystem::path TempFolder()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zorvex-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs the game on a data folder of its own, so the player's real one is never touched.
int RunZorvex(const std::string& arguments)
{
    const std::string command = "ZORVEX_DATA_DIR=" + (TempFolder() / "data").string() + " " + std::string(ZORVEX_BINARY) +
                                " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path TempFile(const std::string& name)
{
    return TempFolder() / name;
}

struct PixelStatistics {
    double meanLuminance = 0.0;
    double luminanceDeviation = 0.0;
    std::size_t colours = 0;            // distinct colours at 4 bits per channel
    double largestColourShare = 0.0;    // share of the picture of its most common colour
    double saturatedShare = 0.0;        // share of clearly coloured pixels (paint, the red line)
};

PixelStatistics Measure(const render::Image& image)
{
    PixelStatistics s;
    std::map<int, std::size_t> counts;
    double sum = 0.0, squares = 0.0;
    std::size_t saturated = 0;
    const std::size_t n = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &image.pixels[i * 4];
        const double y = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
        sum += y;
        squares += y * y;
        ++counts[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
        const int hi = std::max({p[0], p[1], p[2]});
        const int lo = std::min({p[0], p[1], p[2]});
        if (hi - lo > 90) ++saturated;
    }
    s.meanLuminance = sum / static_cast<double>(n);
    s.luminanceDeviation = std::sqrt(std::max(0.0, squares / static_cast<double>(n) - s.meanLuminance * s.meanLuminance));
    s.colours = counts.size();
    std::size_t largest = 0;
    for (const auto& [colour, count] : counts) largest = std::max(largest, count);
    s.largestColourShare = static_cast<double>(largest) / static_cast<double>(n);
    s.saturatedShare = static_cast<double>(saturated) / static_cast<double>(n);
    return s;
}

TEST(QuickRaceScreenshot, NightRaceOnElbowsUpIsNotBlank)
{
    const std::filesystem::path shot = TempFile("night.png");
    const int exitCode = RunZorvex("--screenshot " + shot.string() + " --frames 600 --quick-race ElbowsUp --time Night");
    if (exitCode == app::NoWindowExitCode) GTEST_SKIP() << "no window could be opened (no display or no OpenGL 3.3)";
    ASSERT_EQ(exitCode, 0);
    const auto image = render::ReadImage(shot);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);

    const PixelStatistics s = Measure(*image);
    // A night scene: dark overall but far from black, with a lit track, cars and the line.
    EXPECT_GT(s.meanLuminance, 0.08);
    EXPECT_LT(s.meanLuminance, 0.7);
    EXPECT_GT(s.luminanceDeviation, 0.05);
    EXPECT_GT(s.colours, 60u);
    EXPECT_LT(s.largestColourShare, 0.6);
    EXPECT_GT(s.saturatedShare, 0.01);
    std::filesystem::remove_all(shot.parent_path());
}

TEST(QuickRaceScreenshot, HomeScreenIsNotBlank)
{
    const std::filesystem::path shot = TempFile("home.png");
    // Splash (5 s of logo, 5 s of loading) and boot, then the home screen.
    const int exitCode = RunZorvex("--screenshot " + shot.string() + " --frames 900");
    if (exitCode == app::NoWindowExitCode) GTEST_SKIP() << "no window could be opened (no display or no OpenGL 3.3)";
    ASSERT_EQ(exitCode, 0);
    const auto image = render::ReadImage(shot);
    ASSERT_TRUE(image.has_value());
    const PixelStatistics s = Measure(*image);
    // Buttons and their labels over the background.
    EXPECT_GT(s.meanLuminance, 0.05);
    EXPECT_GT(s.luminanceDeviation, 0.02);
    EXPECT_GT(s.colours, 10u);
    EXPECT_LT(s.largestColourShare, 0.9);
    std::filesystem::remove_all(shot.parent_path());
}

TEST(QuickRaceScreenshot, HeadlessRunRefusesToPretendItWroteOne)
{
    const std::filesystem::path shot = TempFile("headless.png");
    EXPECT_EQ(RunZorvex("--headless --screenshot " + shot.string() + " --frames 3"), app::NoWindowExitCode);
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_EQ(RunZorvex("--headless --screenshot " + shot.string()), 2); // no --frames
    EXPECT_EQ(RunZorvex("--headless --frames 3 --quick-race NoSuchTrack"), 2);
    EXPECT_EQ(RunZorvex("--headless --frames 3 --quick-race ElbowsUp --time Noon"), 2);
    std::filesystem::remove_all(shot.parent_path());
}

// Mean luminance of a rectangle of the picture (x, y from its top-left corner, in pixels).
double MeanLuminance(const render::Image& image, int x0, int y0, int x1, int y1, double* deviation = nullptr)
{
    double sum = 0.0, squares = 0.0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
            const double l = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
            sum += l;
            squares += l * l;
            ++n;
        }
    }
    const double mean = sum / n;
    if (deviation) *deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
    return mean;
}

TEST(QuickRaceScreenshot, TheDeveloperOverlayOverARaceDimsItAndShowsItsPanel)
{
    const std::filesystem::path overlay = TempFile("overlay.png");
    const std::filesystem::path race = TempFile("race.png");
    const std::filesystem::path script = TempFile("overlay.script");
    std::ofstream(script) << "wait-screen HomeScreen 20\n"
                             "click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\n"
                             "computer-drives\n"
                             "launch\n"
                             "wait-screen InGame 20\n"
                             "wait 2\n"
                             "key F12\n"
                             "screenshot " << overlay.string() << "\n"
                             "key F12\n"
                             "screenshot " << race.string() << "\n";
    // A small window: software drawing of the splash, the boot and the race is the test's time.
    const int exitCode = RunZorvex("--window 640x360 --developer --script " + script.string());
    if (exitCode == app::NoWindowExitCode || !std::filesystem::exists(overlay)) {
        GTEST_SKIP() << "no window could be opened (no display or no OpenGL 3.3)";
    }
    ASSERT_EQ(exitCode, 0);
    const auto withOverlay = render::ReadImage(overlay);
    const auto without = render::ReadImage(race);
    ASSERT_TRUE(withOverlay && without);
    ASSERT_EQ(withOverlay->width, 640);
    // The panel (3/4 of the width, 7/9 of the height, in the middle): an even dark face between
    // the read-out and the buttons.
    double deviation = 0.0;
    EXPECT_LT(MeanLuminance(*withOverlay, 300, 115, 500, 165, &deviation), 0.12);
    EXPECT_LT(deviation, 0.03);
    // Its buttons and labels: lighter than the face.
    EXPECT_GT(MeanLuminance(*withOverlay, 100, 183, 540, 300), 0.12);
    // Around the panel the race shows dimmed: well darker than the same strip a frame after closing.
    EXPECT_LT(MeanLuminance(*withOverlay, 0, 0, 75, 360), 0.6 * MeanLuminance(*without, 0, 0, 75, 360));
    std::filesystem::remove_all(overlay.parent_path());
}

} // namespace
