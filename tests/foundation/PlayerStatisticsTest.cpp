/*
 * Checks the statistics record first as text in memory, then as a file in a temporary folder. The
 * in-memory tests fix the order of a fresh tree and what reading does with lists and fields that
 * are present or absent. The file tests go through Save and Read, then look at the returned
 * result, the log and the bytes left in the folder, backup included.
 */
#include "foundation/PlayerStatistics.h"
#include "foundation/PlayerStatisticsFile.h"
#include "tests/foundation/StoredStateTestSupport.h"

namespace {

using GameConstants::CarTypes;
using GameConstants::Driver;
using GameConstants::Tracks;
using storagetest::ReadAll;
using storagetest::WriteAll;
namespace fs = std::filesystem;

TEST(PlayerStatistics, AFreshTreeHasOneEntryPerTrackAndClassAndPerDriver)
{
    PlayerStatistics stats;
    // Entries run track by track with five classes each, so an index is track * 5 + class: 5 is
    // the second track's first class, and 64 = 12 * 5 + 4 is the last class of the thirteenth
    // track.
    ASSERT_EQ(stats.PlayedGames.size(), 65u);
    EXPECT_EQ(stats.PlayedGames[0], PlayerStatistics::TrackCarPlayedData(Tracks::CushinPushin, CarTypes::SuperLateModel));
    EXPECT_EQ(stats.PlayedGames[1], PlayerStatistics::TrackCarPlayedData(Tracks::CushinPushin, CarTypes::AMod));
    EXPECT_EQ(stats.PlayedGames[5], PlayerStatistics::TrackCarPlayedData(Tracks::ZVM, CarTypes::SuperLateModel));
    EXPECT_EQ(stats.PlayedGames[64], PlayerStatistics::TrackCarPlayedData(Tracks::FairburySpeedway, CarTypes::StreetStock));
    ASSERT_EQ(stats.DriversUsed.size(), 130u);
    for (std::size_t i = 0; i < stats.DriversUsed.size(); ++i) {
        // A driver's enum value is also its index in the list, so the values must run from 0 to
        // 129 without gaps.
        EXPECT_EQ(static_cast<std::size_t>(stats.DriversUsed[i].Driver), i);
        EXPECT_EQ(stats.DriversUsed[i].TimesPlayed, 0);
    }
}

TEST(PlayerStatistics, ListsInTheTextAreTakenExactlyAsStored)
{
    PlayerStatistics stats;
    storage::ReadReport report = PlayerStatisticsExtension::Deserialize(
        stats, R"({"PlayedGames":[{"Track":"ZVM","CarType":"BMod","BestTime":59.123,"SinglePlayer":{"FirstPlacements":2}},)"
               R"({"Track":"TheClip"}],"MinutesPlayed":90})");
    // Absent fields do not spoil the report; they keep their defaults, as the second entry's class
    // and the whole driver list show.
    EXPECT_TRUE(report.Clean());
    // A stored list replaces the 65 default entries; it is neither merged with them nor filled up.
    ASSERT_EQ(stats.PlayedGames.size(), 2u);
    EXPECT_EQ(stats.PlayedGames[0].Track, Tracks::ZVM);
    EXPECT_EQ(stats.PlayedGames[0].BestTime, 59.123f);
    EXPECT_EQ(stats.PlayedGames[0].SinglePlayer.FirstPlacements, 2);
    EXPECT_EQ(stats.PlayedGames[1].CarType, CarTypes::SuperLateModel);
    EXPECT_EQ(stats.DriversUsed.size(), 130u);
    EXPECT_EQ(stats.MinutesPlayed, 90);
}

TEST(PlayerStatistics, WritingAndReadingYieldsEqualValues)
{
    PlayerStatistics stats;
    stats.PlayedGames[7].BestTime = 59.123f;
    stats.PlayedGames[7].MultiPlayer.OtherPlacements = 3;
    stats.DriversUsed[129].TimesPlayed = 4;
    stats.CurrentPlayerExp = -2;
    const std::string text = PlayerStatisticsExtension::Serialize(stats);
    // The time is written with the digits a float needs. Widened to double, the same value would
    // print as roughly 59.1230011.
    EXPECT_NE(text.find(R"("BestTime":59.123,)"), std::string::npos);

    PlayerStatistics read;
    // A value differing from the stored 0 shows that reading overwrites what the object held
    // before.
    read.MinutesPlayed = 5;
    EXPECT_TRUE(PlayerStatisticsExtension::Deserialize(read, text).Clean());
    EXPECT_EQ(read, stats);
}

class PlayerStatisticsFileTest : public storedstate::DataFolderFixture {
protected:
    // Each call builds a new object, so only the folder's contents link a Save to a later Read.
    PlayerStatisticsFile File() { return PlayerStatisticsFile(folder.Path(), CountingOps()); }
    fs::path Path() { return folder / "PlayerStatistics.json"; }
};

TEST_F(PlayerStatisticsFileTest, AFreshFileMatchesTheGoldenFileAndSurvivesARoundTrip)
{
    ASSERT_TRUE(File().Save(PlayerStatistics()));
    const std::string written = ReadAll(Path());
    // In update mode the golden file is rewritten before the comparison, which then reads back the
    // text just written.
    if (storedstate::UpdateGoldens()) {
        WriteAll(fs::path(ZORVEX_TEST_DATA_DIR) / "PlayerStatistics.golden.json", written);
    }
    EXPECT_EQ(written, storedstate::Golden("PlayerStatistics.golden.json"));
    EXPECT_TRUE(log.Contains("Save to file complete"));
    EXPECT_EQ(File().FilePath(), folder.Path().string() + "/PlayerStatistics.json");

    PlayerStatistics read;
    read.MinutesPlayed = 12;
    ASSERT_EQ(File().Read(read), PlayerStatisticsFile::ReadResult::Loaded);
    EXPECT_EQ(read, PlayerStatistics());
    EXPECT_TRUE(log.Contains("Parsing Stats: {\"PlayedGames\":"));
    ASSERT_TRUE(File().Save(read));
    // Saving what was read must give the same bytes, so loading and saving an untouched file does
    // not alter it.
    EXPECT_EQ(ReadAll(Path()), written);
}

TEST_F(PlayerStatisticsFileTest, AMissingFileLeavesTheDefaults)
{
    PlayerStatistics stats;
    stats.MinutesPlayed = 3;
    // A missing file has its own result, apart from Unreadable, and the caller's 3 is left alone.
    EXPECT_EQ(File().Read(stats), PlayerStatisticsFile::ReadResult::NoFile);
    EXPECT_EQ(stats.MinutesPlayed, 3);
}

TEST_F(PlayerStatisticsFileTest, BadFilesFallBackAndAreKeptAsBackup)
{
    // Broken text is Unreadable as a whole. A wrong type, an unknown driver or a number too large
    // for a 32-bit int costs only that value: the file still loads and CurrentPlayerExp is read as
    // 4.
    const std::pair<std::string, PlayerStatisticsFile::ReadResult> cases[] = {
        {R"({"PlayedGames":[{"Track":"ZVM"})", PlayerStatisticsFile::ReadResult::Unreadable},
        {"\xff\xfe\x00{", PlayerStatisticsFile::ReadResult::Unreadable},
        {R"({"MinutesPlayed":"ninety","CurrentPlayerExp":4})", PlayerStatisticsFile::ReadResult::Loaded},
        {R"({"DriversUsed":[{"Driver":"Nobody_Atall","TimesPlayed":1}],"CurrentPlayerExp":4})", PlayerStatisticsFile::ReadResult::Loaded},
        {R"({"MinutesPlayed":99999999999999,"CurrentPlayerExp":4})", PlayerStatisticsFile::ReadResult::Loaded},
    };
    for (const auto& [text, result] : cases) {
        SCOPED_TRACE(text);
        // Removing the previous backup ensures that the one compared below comes from this case.
        fs::remove(folder / "PlayerStatistics.json.bak");
        WriteAll(Path(), text);
        log.lines.clear();
        PlayerStatistics stats;
        EXPECT_EQ(File().Read(stats), result);
        EXPECT_EQ(ReadAll(folder / "PlayerStatistics.json.bak"), text);
        EXPECT_FALSE(log.lines.empty());
        EXPECT_EQ(stats.MinutesPlayed, 0);
        EXPECT_EQ(stats.CurrentPlayerExp, result == PlayerStatisticsFile::ReadResult::Loaded ? 4 : 0);
    }
}

TEST_F(PlayerStatisticsFileTest, AnInterruptedWriteLeavesTheOldFileWhole)
{
    PlayerStatistics stats;
    stats.MinutesPlayed = 10;
    ASSERT_TRUE(File().Save(stats));
    const std::string old = ReadAll(Path());

    stats.MinutesPlayed = 11;
    *failWrites = true;
    // The failing write puts half of its data on disk first, so the old text survives only if the
    // new one goes to another name until it is complete.
    EXPECT_FALSE(File().Save(stats));
    EXPECT_TRUE(log.Contains("Failed saving Stats to disk. Error: "));
    EXPECT_EQ(ReadAll(Path()), old);
    // A single directory entry means the partial file was removed as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

} // namespace
