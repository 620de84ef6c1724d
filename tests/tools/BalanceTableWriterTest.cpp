/*
 * Checks the lap time tables from measurement text to shipped file: reading the measured laps,
 * putting the four difficulty ranges in order, and writing the final table. The reader reports
 * through an error string, which stays empty on success. The last test ties the shipped table to
 * the measurements, so a change to either needs the table written again.
 */
#include "tools/trackgen/BalanceTableWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

using trackgen::LapRange;

TEST(TimeTrialTable, MeasuredRowsAreReadByCarTrackAndDifficulty)
{
    std::string error;
    const trackgen::MeasuredLaps laps = trackgen::ReadMeasuredLaps(
        "# a comment\nCar,Track,Difficulty,BestLapQ1,BestLapMedian,BestLapQ3\nAMod,ZVM,Hard,14.5,15.0,15.8\n", error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(laps.count("AMod_ZVM"), 1u);
    const auto& levels = laps.at("AMod_ZVM");
    // Levels are indexed from Easy at 0 to Insane at 3; one without a row stays empty.
    EXPECT_FALSE(levels[0].has_value());
    ASSERT_TRUE(levels[2].has_value());
    EXPECT_FLOAT_EQ(levels[2]->shortest, 14.5f);
    EXPECT_FLOAT_EQ(levels[2]->longest, 15.8f);
}

TEST(TimeTrialTable, ABadMeasuredRowIsAnErrorNamingTheRow)
{
    // In turn: a lap that is no number, an unknown track, a shortest lap above the longest, and a
    // missing column. The header counts as row 1.
    for (const char* row : {"AMod,ZVM,Hard,fast,15.0,15.8", "AMod,Nowhere,Hard,14.5,15.0,15.8", "AMod,ZVM,Hard,16,15,15.8",
                            "AMod,ZVM,Hard,14.5,15.0"}) {
        std::string error;
        const auto laps = trackgen::ReadMeasuredLaps(std::string("Car,Track\n") + row + "\n", error);
        EXPECT_TRUE(laps.empty()) << row;
        EXPECT_NE(error.find("row 2"), std::string::npos) << error;
    }
}

TEST(TimeTrialTable, RangesRunFromEasySlowestToInsaneFastestAndNeverCollapse)
{
    // Measured: Medium came out slower than Easy, Insane's range a single value.
    const auto ranges = trackgen::OrderedRanges({LapRange{14.0f, 15.0f}, LapRange{14.2f, 15.4f}, LapRange{13.5f, 14.5f},
                                                 LapRange{13.6f, 13.6f}});
    // Each bound is capped by the easier level's. Medium's 14.2 to 15.4 becomes 14.0 to 15.0, and
    // Insane's shortest drops from 13.6 to 13.5, which also gives it a width.
    const std::vector<std::pair<float, float>> expected = {{14.0f, 15.0f}, {14.0f, 15.0f}, {13.5f, 14.5f}, {13.5f, 13.6f}};
    for (std::size_t level = 0; level < ranges.size(); ++level) {
        EXPECT_FLOAT_EQ(ranges[level].shortest, expected[level].first) << level;
        EXPECT_FLOAT_EQ(ranges[level].longest, expected[level].second) << level;
    }
    const auto narrow = trackgen::OrderedRanges({LapRange{14.0f, 14.0f}, LapRange{14.0f, 14.0f}, LapRange{13.0f, 13.0f},
                                                 LapRange{12.0f, 12.0f}});
    // Slightly under 0.05, to leave room for float rounding.
    for (const LapRange& range : narrow) EXPECT_GE(range.longest - range.shortest, 0.0499f);
}

TEST(TimeTrialTable, TheShippedTableIsWhatTheGeneratorWritesFromTheMeasurements)
{
    std::string error;
    const std::string table = trackgen::TimeTrialTable(ZORVEX_ASSETS_DIR "/tracks", error,
                                                       ZORVEX_SOURCE_DIR "/tools/trackgen/MeasuredLaps.csv");
    ASSERT_EQ(error, "");
    std::ifstream shipped(ZORVEX_ASSETS_DIR "/tables/TimeTrialTimes.csv");
    std::stringstream text;
    text << shipped.rdbuf();
    EXPECT_EQ(table, text.str());
}

} // namespace
