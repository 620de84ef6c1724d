// The hot-laps results of a session of 15.2, 14.9 and 14.9 s, offline: the differences, their
// colours, the session best on the first of the equal laps, and the personal and world best
// with and without a personal best before the session.
#include "app/SceneList.h"
#include "tests/app/ScriptText.h"

#include "foundation/PlayerStatisticsManager.h"
#include "race/TavroCarControllerAI.h"
#include "racescene/RaceHelpers.h"
#include "racescene/EndOfRaceUI.h"
#include "racescene/PlayerAPI.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <gtest/gtest.h>

namespace {

TEST(HotLapsList, ASessionOfThreeLapsShowsItsDifferencesAndBests)
{
    engine::TestWorld world;
    // A fatal assertion inside a helper ends just the helper, so this wrapper is what stops the
    // test when the boot fails.
    ASSERT_NO_FATAL_FAILURE(apptest::BootPastFirstTimeFlow(world));
    std::string out;
    UIManager& screens = *UIManager::Instance();
    ASSERT_EQ(apptest::RunScriptText(world, "start",
                                     "click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\n"
                                     "click UIManager/ScreensCanvas/RaceSetupUI/Background/StartRaceButton\n"
                                     "wait-scene CushinPushin 15\n"
                                     "wait-screen InGame 10\n",
                                     out),
              0)
        << out;

    // Three laps as the lap line reports them, then the finish.
    PlayerAPI& player = *PlayerAPI::Instance();
    // The number passed is one more than the lap just finished: 2 closes lap 1. The clock is
    // overwritten before each call so that the lap is recorded with the listed time and not with
    // what the simulation has run.
    for (const auto& [value, lapTime] : {std::pair{2, 15.2f}, {3, 14.9f}, {4, 14.9f}}) {
        player.CarControllerAiInstance->_elapsedTime = lapTime;
        player.OnLapComplete(value);
    }
    EndOfRaceUI& results = dynamic_cast<EndOfRaceUI&>(*screens.EndOfRaceUIInstance);
    // A lambda, so that each use looks the record up afresh instead of holding a pointer across
    // the race's end.
    const auto record = [] {
        return &PlayerStatisticsManager::Instance()->GetDetailsFor(GameConstants::CarTypes::SuperLateModel,
                                                                   GameConstants::Tracks::CushinPushin);
    };
    // Zero stands for no personal best, which the first case relies on.
    ASSERT_EQ(record()->BestTime, 0.0f);

    struct Case {
        const char* name;
        float bestBefore;
        float personalBest;
        bool failureShown; // offline, the lap cannot reach the board
    } const cases[] = {
        {"no personal best yet", 0.0f, 14.9f, true},
        {"a faster personal best", 14.0f, 14.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second pass replaces whatever record the first one left with 14.0, a time the
        // session's 14.9 does not beat.
        if (c.bestBefore > 0.0f) record()->BestTime = c.bestBefore;
        // The results are still up from the first pass, so the race screen is put back before the
        // race is ended again.
        if (results.IsShowing()) screens.ShowUI(UIManager::UIScreen::InGame);
        player.OnRaceEnded();
        world.RunFor(2.0f);

        const auto& rows = results.HotLapsResultElements();
        // There is one row for each lap of the race setting, not for each lap driven, hence the
        // check for hidden rows below.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(ApplicationManager::Instance()->CurrentLapCount()));
        // Each difference is taken against the lap before: 15.2 - 14.9 is shown as 0.300 without a
        // sign, and the colour says that it was faster. The first lap has nothing to compare with
        // and the third equals the second, so both show a dash.
        const struct {
            const char* lap;
            float time;
            const char* difference;
            engine::Color colour;
        } expected[] = {{"1", 15.2f, "-", results.SameLapTimeTextColour},
                        {"2", 14.9f, "0.300", results.FasterLapTimeTextColour},
                        {"3", 14.9f, "-", results.SameLapTimeTextColour}};
        for (std::size_t j = 0; j < rows.size(); ++j) {
            SCOPED_TRACE(j);
            const HotLapsResultElement& row = *rows[j];
            EXPECT_EQ(row.gameObject().activeSelf(), j < 3) << "rows past the session's laps stay hidden";
            EXPECT_EQ(row.HighlightBackground->gameObject().activeSelf(), j == 1) << "the first of the equal best laps";
            // The table of expected rows has three entries, so a hidden row must not index it.
            if (j >= 3) continue;
            EXPECT_EQ(row.LapIndexText->text, expected[j].lap);
            EXPECT_EQ(row.LapTimeText->text, RaceHelpers::FormatTime(expected[j].time));
            EXPECT_EQ(row.LapTimeDifferenceText->text, expected[j].difference);
            EXPECT_EQ(row.LapTimeDifferenceText->color, expected[j].colour);
        }
        EXPECT_TRUE(results.RaceSessionStatisticsBg->activeSelf());
        EXPECT_EQ(results.SessionBestTimeText->text, RaceHelpers::FormatTime(14.9f));
        EXPECT_EQ(results.PersonalBestTimeText->text, RaceHelpers::FormatTime(c.personalBest));
        EXPECT_EQ(results.WorldBestText->text, "-");
        EXPECT_EQ(results.PushTimeToLeaderboardsFailMessageText->gameObject().activeSelf(), c.failureShown);
    }
}

} // namespace
