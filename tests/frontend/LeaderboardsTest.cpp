// The leaderboards screen's own rules: a reply to an older board request is dropped, names are
// plain text, the leader's and the others' differences, and an empty board.
#include "tests/frontend/FrontEndFixture.h"

#include "frontend/LeaderboardsUI.h"
#include "shell/CF2KVDManager.h"
#include "shell/screens/AutoScroll.h"

#include <gtest/gtest.h>

namespace {

class Leaderboards : public FrontEndTest {
protected:
    LeaderboardsUI& boards() { return dynamic_cast<LeaderboardsUI&>(*screens().LeaderboardsUInstance); }
    std::vector<const LeaderboardEntryUI*> Shown()
    {
        std::vector<const LeaderboardEntryUI*> shown;
        for (const auto& row : boards().Entries()) {
            if (row && !row->IsAvailable()) shown.push_back(row.get());
        }
        return shown;
    }
    // Board requests held back, answered when the test says.
    std::vector<LeaderboardsScreen::Answer> pending;
};

TEST_F(Leaderboards, ANewerRequestWinsOverTheLateAnswerOfAnOlderOne)
{
    boards().neighbours.bestLaps = [this](GameConstants::CarTypes, GameConstants::Tracks, bool targetAtPlayer, int,
                                          LeaderboardsScreen::Answer answer) {
        if (!targetAtPlayer) pending.push_back(std::move(answer));
    };
    ShowFromHome(UIManager::UIScreen::LeaderboardsScreen);
    boards().CarTabs[4]->SetIsOn(true);
    ASSERT_EQ(pending.size(), 2u); // the super late model's board, then the street stock's
    // A name that looks like markup is shown as typed.
    pending[1]({{"<color=red>Newer</color>", 0, 14.0}});
    pending[0]({{"Older A", 0, 15.0}, {"Older B", 1, 16.0}});
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->NameText->text, "<color=red>Newer</color>");
    EXPECT_FALSE(shown[0]->NameText->richText);
    EXPECT_FALSE(boards().LeaderboardsStatusBg->activeSelf());
}

TEST_F(Leaderboards, TheRankBoardShowsDifferencesBelowTheLeaderAndAnEmptyBoardSaysSo)
{
    boards().neighbours.rankBoard = [](bool targetAtPlayer, int, LeaderboardsScreen::Answer answer) {
        if (targetAtPlayer) return answer({});
        answer({{"Leader", 0, 120.0}, {"", 1, 95.0}, {"Third", 2, 95.0}});
    };
    boards().CurrentUIMode = LeaderboardsUI::LeaderboardsUIMode::PlayerMPRank;
    ShowFromHome(UIManager::UIScreen::LeaderboardsScreen);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->RankText->text, "120");
    EXPECT_EQ(shown[0]->RankDifferenceText->text, "-");
    EXPECT_EQ(shown[1]->NameText->text, " - ");
    EXPECT_EQ(shown[1]->RankDifferenceText->text, "-25");
    EXPECT_FALSE(boards().NoLeaderboardsAvailableText->gameObject().activeSelf());

    // No backend: the board is empty and says so.
    boards().neighbours = {};
    boards().ShowPlayerRankLeaderboard();
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(boards().NoLeaderboardsAvailableText->gameObject().activeSelf());
    EXPECT_FALSE(boards().LeaderboardsStatusBg->activeSelf());
}

TEST_F(Leaderboards, TheControllersListScrollMovesTheBoardWithinItsEnds)
{
    boards().neighbours.bestLaps = [](GameConstants::CarTypes, GameConstants::Tracks, bool targetAtPlayer, int,
                                      LeaderboardsScreen::Answer answer) {
        std::vector<LeaderboardsScreen::Row> rows;
        if (!targetAtPlayer) {
            for (int i = 0; i < 40; ++i) rows.push_back({"Driver " + std::to_string(i), i, 15.0 + i});
        }
        answer(rows);
    };
    ShowFromHome(UIManager::UIScreen::LeaderboardsScreen);
    ui::ScrollRect& list = *boards().LeaderboardsAutoScrollRef->ScrollRectRef;
    list.SetVerticalNormalizedPosition(1.0f);
    // The brake side scrolls down, the throttle side up; the ends hold.
    struct Case {
        float value;
        float position;
    };
    const Case cases[] = {{10.0f, 0.75f}, {-4.0f, 0.85f}, {40.0f, 0.0f}, {-100.0f, 1.0f}};
    for (const Case& c : cases) {
        ControllerFrame frame;
        frame.listScrollValue = c.value;
        CF2KVDManager::Instance()->Dispatch(frame, false);
        EXPECT_NEAR(list.verticalNormalizedPosition(), c.position, 1e-4f) << c.value;
    }
}

} // namespace
