/*
 * Checks the command line from two sides. The first tests start the built program and judge it by
 * its exit code and printed text; the later ones call the parser in this process and look at the
 * options it returns. A bad argument therefore shows up as exit code 2 in the former and as a
 * filled error field in the latter.
 */
#include "app/CommandLine.h"
#include "tests/app/BinarySupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using binarytest::RunResult;
using binarytest::RunZorvex;

TEST(ZorvexBinary, HeadlessFramesRunAndReportFrameCountAndGameTime)
{
    RunResult run = RunZorvex("--headless --frames 300");
    EXPECT_EQ(run.exitCode, 0);
    // The newline ends the number, so a count such as 3000 does not match.
    EXPECT_NE(run.out.find("frames: 300\n"), std::string::npos) << run.out;
    // 300 frames of the virtual clock at the default 60 per second.
    EXPECT_NE(run.out.find("game time: 5.000 s"), std::string::npos) << run.out;
}

TEST(ZorvexBinary, HelpListsTheOptionsAndBadArgumentsFail)
{
    RunResult help = RunZorvex("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--help", "--headless", "--frames"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // An unknown option and an option lacking its value end with the same code.
    EXPECT_EQ(RunZorvex("--no-such-option").exitCode, 2);
    EXPECT_EQ(RunZorvex("--frames").exitCode, 2);
}

TEST(CommandLine, ParsesValuesInlineOrSeparateAndRejectsBadCounts)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        // Compared only when ok is true; the 0 in the failing rows is filler.
        int frames;
    };
    // Among the refused rows, 12x shows that a leading number is not enough, and --headless=yes
    // that a flag takes no value.
    for (const Case& c : std::vector<Case>{{{"--frames", "12"}, true, 12},
                                           {{"--frames=7", "--headless"}, true, 7},
                                           {{"--frames", "-1"}, false, 0},
                                           {{"--frames", "12x"}, false, 0},
                                           {{"--frames="}, false, 0},
                                           {{"--headless=yes"}, false, 0},
                                           {{"race"}, false, 0}}) {
        app::Options options = app::ParseCommandLine(c.args);
        EXPECT_EQ(!options.error.has_value(), c.ok) << c.args.front();
        if (c.ok) {
            // A missing count becomes -1, which no accepted row expects, so it fails the
            // comparison.
            EXPECT_EQ(options.frames.value_or(-1), c.frames);
        }
    }
    EXPECT_TRUE(app::ParseCommandLine({"--headless"}).headless);
    EXPECT_TRUE(app::ParseCommandLine({"-h"}).help);
}

TEST(CommandLine, TheWindowSizeIsWidthByHeightWithinReason)
{
    struct Case {
        std::string value;
        std::optional<std::pair<int, int>> size;
    };
    // 320 is the smallest width taken: 320x240 passes and 319x240 does not.
    for (const Case& c : std::vector<Case>{{"1600x900", std::pair{1600, 900}},
                                           {"1920x1080", std::pair{1920, 1080}},
                                           {"320x240", std::pair{320, 240}},
                                           {"319x240", std::nullopt},
                                           {"1600", std::nullopt},
                                           {"1600x", std::nullopt},
                                           {"x900", std::nullopt},
                                           {"1600x900x2", std::nullopt},
                                           {"-1600x900", std::nullopt},
                                           {"99999x900", std::nullopt}}) {
        // Each value goes through the size parser and the whole command line, which must agree:
        // 1600x leaves the window empty and sets an error.
        EXPECT_EQ(app::ParseWindowSize(c.value), c.size) << c.value;
        app::Options options = app::ParseCommandLine({"--window", c.value});
        EXPECT_EQ(options.window, c.size) << c.value;
        EXPECT_EQ(options.error.has_value(), !c.size.has_value()) << c.value;
    }
    EXPECT_TRUE(app::ParseCommandLine({"--gallery"}).gallery);
}
