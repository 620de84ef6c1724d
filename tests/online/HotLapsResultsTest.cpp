// Hot laps from the home screen of a first start (an empty data folder) against a real
// zorvex-backend: three laps with the computer at the wheel, whose best lap reaches the
// backend's board, and the results screen showing the laps and the session, personal and world
// best.

#include "app/SceneList.h"
#include "tests/app/ScriptText.h"
#include "tests/online/OnlineGameSupport.h"

#include "racescene/RaceHelpers.h"
#include "racescene/EndOfRaceUI.h"
#include "racescene/PlayerAPI.h"

#include <algorithm>

namespace {

using onlinetest::WholeGameSuite;

class HotLapsResultsTest : public WholeGameSuite {
protected:
    EndOfRaceUI& results() { return dynamic_cast<EndOfRaceUI&>(*UIManager::Instance()->EndOfRaceUIInstance); }
};

TEST_F(HotLapsResultsTest, ThreeHotLapsReachTheBoardAndTheResults)
{
    std::string out;
    ASSERT_EQ(apptest::RunScriptText(world, "home", "wait-screen HomeScreen 20\nwait-login 20\n", out), 0) << out;
    // The first-time flow's overlay covers the home screen of a first start; hidden, the game
    // keeps its first race's rules: three laps of RichmondRaceway.
    UIManager& screens = *UIManager::Instance();
    ASSERT_TRUE(screens.IsInFTUE());
    screens.FtueUiInstance()->gameObject().SetActive(false);
    world.RunFrame();
    const std::string script =
        "click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\n"
        "expect-screen RaceSetup\n"
        "computer-drives\n"
        "click UIManager/ScreensCanvas/RaceSetupUI/Background/StartRaceButton\n"
        "wait-scene RichmondRaceway 15\n"
        "wait-screen EndOfRace 300\n"
        "wait 3\n"
        "expect-shown UIManager/ScreensCanvas/EndOfRaceUI/Background/RaceSessionStatisticsBg\n"
        "expect-shown UIManager/ScreensCanvas/EndOfRaceUI/Background/HotLapsResultsContentHeader\n"
        "expect-text UIManager/ScreensCanvas/EndOfRaceUI/Background/NextRaceButton/Text End Race\n"
        "expect-hidden UIManager/ScreensCanvas/EndOfRaceUI/Background/RestartRaceButton\n"
        "expect-board SuperLateModel RichmondRaceway 1\n";
    ASSERT_EQ(apptest::RunScriptText(world, "hotlaps", script, out), 0) << out;

    // Three laps in the table and on the screen, in lap order, the best one highlighted.
    const PlayerAPI& player = *PlayerAPI::Instance();
    ASSERT_EQ(player.SortedLapTimes.size(), 3u);
    const auto& rows = results().HotLapsResultElements();
    ASSERT_GE(rows.size(), 3u);
    float sessionBest = 0.0f;
    std::size_t bestRow = 0;
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const auto& [lap, time] = player.SortedLapTimes[j];
        EXPECT_EQ(lap, static_cast<int>(j) + 1);
        EXPECT_TRUE(rows[j]->gameObject().activeSelf());
        EXPECT_EQ(rows[j]->LapIndexText->text, std::to_string(lap));
        EXPECT_EQ(rows[j]->LapTimeText->text, RaceHelpers::FormatTime(time));
        if (sessionBest == 0.0f || time < sessionBest) {
            sessionBest = time;
            bestRow = j;
        }
    }
    for (std::size_t j = 0; j < rows.size(); ++j) {
        EXPECT_EQ(rows[j]->HighlightBackground->gameObject().activeSelf(), j == bestRow) << j;
        if (j >= 3) {
            EXPECT_FALSE(rows[j]->gameObject().activeSelf()) << j;
        }
    }

    // The fastest lap reached the board, whose best the results show as the world best; a
    // first session is the personal best, and the push succeeded.
    const float fastest = player.FastestLapTime();
    ASSERT_GT(fastest, 0.0f);
    const std::string boardLine = "board: Display Name : ";
    ASSERT_NE(out.find(boardLine), std::string::npos) << out;
    EXPECT_EQ(results().SessionBestTimeText->text, RaceHelpers::FormatTime(sessionBest));
    EXPECT_EQ(results().PersonalBestTimeText->text, RaceHelpers::FormatTime(sessionBest));
    std::vector<float> board;
    LeaderboardManager::Instance()->GetLeaderboardsData(
        GameConstants::CarTypes::SuperLateModel, GameConstants::Tracks::RichmondRaceway,
        [&](const auto& data) {
            for (const auto& row : data) board.push_back(row.BestLapTime);
        },
        false, 10);
    ASSERT_TRUE(world.RunUntil([&] { return !board.empty(); }, 300));
    EXPECT_NEAR(board.front(), fastest, 1e-4f);
    EXPECT_EQ(results().WorldBestText->text, RaceHelpers::FormatTime(board.front()));
    EXPECT_FALSE(results().PushTimeToLeaderboardsFailMessageText->gameObject().activeSelf());
    // Read back from the board: the personal best of the track and class.
    EXPECT_NEAR(results().PersonalBestTime, board.front(), 1e-4f);
}

} // namespace
