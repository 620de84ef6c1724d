// The leaderboards screen as a player reaches it from the home screen of a first start, against a
// real zorvex-backend: a board of 37 players with the player 12th, and a board where the player is
// beyond the 100 rows listed and shows in the fixed row below them.

#include "app/SceneList.h"
#include "tests/app/ScriptText.h"
#include "tests/online/OnlineGameSupport.h"

#include "foundation/LapTimeEncoding.h"
#include "frontend/LeaderboardsUI.h"
#include "foundation/PlayerPreferencesManager.h"
#include "online/LeaderboardManager.h"
#include "racescene/RaceHelpers.h"
#include "shell/ApplicationManager.h"
#include "shell/screens/AutoScroll.h"

namespace {

using namespace onlinetest;
using testing_support::Api;
namespace protocol = backend::protocol;

const std::string kBoard = "UIManager/ScreensCanvas/LeaderboardsUI/Background/";

class LeaderboardsScreenTest : public WholeGameSuite {
protected:
    // Other players' laps on a board, each an account of its own with its display name.
    void Seed(const std::string& statistic, int firstDevice, const std::vector<std::pair<std::string, float>>& laps)
    {
        // Each lap gets an account of its own, taken from consecutive device numbers. The first
        // board uses 2000 to 2035 and the second 2100 to 2199, so no seeded account sits on both
        // boards. A new seed needs a range that overlaps neither.
        Api api(server().url());
        for (std::size_t i = 0; i < laps.size(); ++i) {
            const std::string ticket = api.Login(firstDevice + static_cast<int>(i));
            ASSERT_EQ(api.Post(protocol::DISPLAY_NAME, {{"displayName", laps[i].first}}, ticket).status, 200) << laps[i].first;
            // The board stores integers, so the lap goes through the game's own encoding; a plain
            // float here would not read back as the same time.
            const nlohmann::json push = {
                {"statistics", {{{"statisticName", statistic}, {"value", LapTimeEncoding::ConvertTimeToInt(laps[i].second)}}}}};
            ASSERT_EQ(api.Post(protocol::UPDATE_STATISTICS, push, ticket).status, 200);
        }
    }

    // The player's own lap, pushed as the game pushes it after hot laps.
    void PushOwnLap(const char* track, const char* car, float lap)
    {
        ApplicationManager& application = *ApplicationManager::Instance();
        // The push below is given only the lap. Mode, track and car are application state and have
        // to be set first, or the lap would not belong to the intended board.
        application.CurrentRaceMode = GameConstants::RaceType::HotLaps;
        application.TavroLoader->trackToRace = track;
        application.TavroLoader->selectedCar = car;
        LeaderboardManager::Instance()->PushLeaderboardTime(lap);
        // The wait lets the request finish before a second call changes the track and car.
        world.RunFor(1.0f);
    }

    // The cast is to a reference, so an instance of another type throws std::bad_cast instead of
    // giving a null to test for.
    LeaderboardsUI& screen() { return dynamic_cast<LeaderboardsUI&>(*UIManager::Instance()->LeaderboardsUInstance); }
};

TEST_F(LeaderboardsScreenTest, ThePlayerIsHighlightedAmong37AndShownBelowTheListBeyondTheFirst100)
{
    std::vector<std::pair<std::string, float>> laps;
    // Drivers 0 to 10 take 15.0 to 16.0 s in steps of 0.1, and the rest are shifted by 0.05. The
    // player's 16.12 s therefore falls between Driver 10 (16.0) and Driver 11 (16.15), which makes
    // the player 12th, at index 11. Without the shift Driver 11 would have 16.1 s and be ahead.
    for (int i = 0; i < 36; ++i) laps.emplace_back("Driver " + std::to_string(i), 15.0f + (i < 11 ? 0.1f * i : 0.1f * i + 0.05f));
    Seed("CushinPushin_SuperLateModel_BestLapTime", 2000, laps);
    std::vector<std::pair<std::string, float>> fast;
    // These laps run from 14.00 to 14.99 s, all faster than the player's 20 s, so exactly 100 rows
    // come before the player.
    for (int i = 0; i < 100; ++i) fast.emplace_back("Fast " + std::to_string(i), 14.0f + 0.01f * i);
    Seed("CushinPushin_StreetStock_BestLapTime", 2100, fast);

    std::string out;
    ASSERT_EQ(apptest::RunScriptText(world, "home", "wait-screen HomeScreen 20\nwait-login 20\n", out), 0) << out;
    UIManager& screens = *UIManager::Instance();
    // The first-start overlay lies over the home screen that the script clicks on, so it is hidden
    // and a frame is run before the click.
    if (screens.IsInFTUE()) screens.FtueUiInstance()->gameObject().SetActive(false);
    world.RunFrame();
    // The name is given at login with a part that varies, so it is read here instead of being
    // written as a literal.
    const std::string player = PlayerPreferencesManager::Instance()->Prefs.Settings.PlayerName;
    PushOwnLap("CushinPushin", "SuperLateModel", 16.12f);
    PushOwnLap("CushinPushin", "StreetStock", 20.0f);

    // The fixed row must stay hidden on this board, because the player is already within the
    // listed rows.
    const std::string script =
        "click UIManager/ScreensCanvas/HomeScreenUI/Background/LeaderboardButton\n"
        "expect-screen TrackSelection\n"
        "click UIManager/ScreensCanvas/TrackSelectionUI/Background/TrackSelectionScrollRect/Viewport/Content/CushinPushinSelection\n"
        "expect-screen LeaderboardsScreen\n"
        "wait 1\n"
        "expect-hidden " + kBoard + "Leaderboards/LeaderboardsStatusBg\n"
        "expect-shown " + kBoard + "Leaderboards/LeaderboardBestTimesHeader\n"
        "expect-hidden " + kBoard + "Leaderboards/PlayerStaticEntrySlot/PlayerStaticEntry\n";
    ASSERT_EQ(apptest::RunScriptText(world, "board", script, out), 0) << out;

    const auto& rows = screen().Entries();
    std::vector<const LeaderboardEntryUI*> shown;
    // The screen can hold rows without data. A row that is still available is unused, so only the
    // others count as shown, in list order.
    for (const auto& row : rows) {
        if (row && !row->IsAvailable()) shown.push_back(row.get());
    }
    ASSERT_EQ(shown.size(), 37u);
    // The differences are measured from the first row, which shows a dash itself; the player's row
    // below reads 1.12 s behind.
    EXPECT_EQ(shown[0]->TimeDifferenceText->text, "-");
    EXPECT_EQ(shown[0]->TimeText->text, RaceHelpers::FormatTime(15.0f));
    EXPECT_EQ(shown[3]->NameText->text, "Driver 3");
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->PositionText->text, std::to_string(i + 1));
        EXPECT_EQ(shown[i]->IsPlayer(), i == 11);
    }
    EXPECT_EQ(shown[11]->NameText->text, player);
    EXPECT_EQ(shown[11]->TimeDifferenceText->text, "+" + RaceHelpers::FormatTime(16.12f - 15.0f));
    // The list moved towards the player's row.
    world.RunFor(0.5f);
    // A position of 1 is the top of the list, so anything smaller means it has scrolled down.
    EXPECT_LT(screen().LeaderboardsAutoScrollRef->ScrollRectRef->verticalNormalizedPosition(), 1.0f);

    // The street stock tab: 100 faster laps; the player is 101st, in the fixed row.
    const std::string street =
        "click " + kBoard + "LeaderboardTabs/StreetStockLeaderboardsTab\n"
        "wait 1\n"
        "expect-shown " + kBoard + "Leaderboards/PlayerStaticEntrySlot/PlayerStaticEntry\n"
        "expect-text " + kBoard + "Leaderboards/PlayerStaticEntrySlot/PlayerStaticEntry/PositionText 101\n";
    ASSERT_EQ(apptest::RunScriptText(world, "street", street, out), 0) << out;
    // The tab change fills the rows anew, so the pointers gathered for the first board are dropped
    // and the entries read again.
    shown.clear();
    for (const auto& row : screen().Entries()) {
        if (row && !row->IsAvailable()) shown.push_back(row.get());
    }
    ASSERT_EQ(shown.size(), 100u);
    for (const LeaderboardEntryUI* row : shown) EXPECT_FALSE(row->IsPlayer());
    EXPECT_EQ(screen().PlayerStaticEntry->NameText->text, player);
    EXPECT_TRUE(screen().PlayerStaticEntry->IsPlayer());
}

} // namespace
