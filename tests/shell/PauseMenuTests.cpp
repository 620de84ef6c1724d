/*
 * Drives the pause menu through the screen manager and the UI test driver, and checks what
 * resuming, restarting and quitting do to a race. StartRace replaces the outside services with
 * lambdas that append to one list, walks the screens to the in-race one and pauses, so a test goes
 * on from the open menu with an empty list. After a click the tests read the current screen and
 * the pause flag and, for quitting, that list, whose order counts.
 */
#include "ShellFixture.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/TestDriver.h"
#include "shell/CF2KVDManager.h"

using Screen = UIManager::UIScreen;
using GameConstants::RaceType;

namespace {
const std::string kMenu = "UIManager/ScreensCanvas/PauseMenuUI/Background/Panel/";
} // namespace

// A race of the mode under way on a stand-in track, paused from the keyboard's Escape.
class PauseMenu : public ShellTest {
protected:
    // TEST_F builds its fixture without arguments, so the flag needs a default here, and a derived
    // fixture passes true to change it.
    explicit PauseMenu(bool firstTimeFlow = false) : ShellTest(firstTimeFlow) {}

    void StartRace(RaceType mode)
    {
        app().CurrentRaceMode = mode;
        // The lambda reads the field at each call, so a test can make the car vanish later without
        // setting the hook again.
        app().neighbours.playerCarExists = [this] { return carExists; };
        app().neighbours.sendRaceAnalytics = [this](bool quit, bool completed) {
            done.push_back(std::string("race analytics") + (quit ? " quit" : "") + (completed ? " completed" : ""));
        };
        app().neighbours.sendCustomEvent = [this](const std::string& name) { done.push_back(name); };
        app().neighbours.leaveNetworkRoom = [this] { done.push_back("left the room"); };
        PauseMenuUI::Neighbours& hooks = screens().PauseMenuUIInstance->neighbours;
        // The mode is captured by value because the hook outlives this call, and with it the
        // parameter.
        hooks.isCurrentRaceMpRanked = [mode] { return mode == RaceType::MultiPlayer; };
        hooks.addLeaderboardRankXP = [this](int points) { done.push_back("rank " + std::to_string(points)); };
        hooks.endAdvertisingSession = [this] { done.push_back("ads ended"); };
        screens().ShowUI(Screen::RaceSetup);
        screens().ShowUI(Screen::LoadingScreen);
        carExists = true;
        screens().ShowUI(Screen::InGame);
        // Escape on the in-race screen, as the keyboard gives it.
        CF2KVDManager::Instance()->BackFromKeyboard();
        world.RunFrame();
        // Entries from the start of the race are dropped, so a list compared after a quit holds
        // only what the quit did.
        done.clear();
    }

    bool carExists = false;
    std::vector<std::string> done;
};

class PauseMenuInTheFirstRace : public PauseMenu {
protected:
    PauseMenuInTheFirstRace() : PauseMenu(true) {}
};

TEST_F(PauseMenu, EscapePausesTheRaceAndResumeGoesBackToIt)
{
    StartRace(RaceType::SinglePlayer);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::PauseMenu);
    EXPECT_TRUE(app().IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(screens().ControlsUIInstance->IsShowing());
    ASSERT_EQ(ui::TestDriver::Click(kMenu + "ResumeButton"), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::InGame);
    EXPECT_FALSE(app().IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // Escape again pauses, and on the pause menu resumes.
    CF2KVDManager::Instance()->BackFromKeyboard();
    // No frame has run since the key, so the pause has to take effect within the call itself.
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::PauseMenu);
    ui::TestDriver::Cancel();
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::InGame);
}

TEST_F(PauseMenu, RestartShowsOutsideMultiplayerAndTheControllerGoesDownThroughTheButtons)
{
    struct Case {
        RaceType mode;
        bool restart;
    };
    for (const Case& c : {Case{RaceType::SinglePlayer, true}, Case{RaceType::HotLaps, true}, Case{RaceType::MultiPlayer, false}}) {
        // The three modes share one fixture, so each turn begins again from the home screen with
        // no history and no car.
        screens().ClearNavigationHistory();
        screens().ShowUI(Screen::HomeScreen);
        carExists = false;
        StartRace(c.mode);
        const std::string mode(zorvex::EnumName(c.mode));
        EXPECT_EQ(ui::TestDriver::IsShown(kMenu + "RestartRaceButton"), c.restart) << mode;
        ASSERT_EQ(ui::TestDriver::Select(kMenu + "ResumeButton"), "");
        ui::TestDriver::Navigate(ui::MoveDirection::Down);
        // With Restart shown, two steps down go Resume, Restart, Quit; without it the first
        // reaches Quit and the second stays there, since the buttons don't wrap.
        EXPECT_EQ(ui::TestDriver::SelectedPath(), kMenu + (c.restart ? "RestartRaceButton" : "QuitButton")) << mode;
        ui::TestDriver::Navigate(ui::MoveDirection::Down);
        EXPECT_EQ(ui::TestDriver::SelectedPath(), kMenu + "QuitButton") << mode;
        ui::TestDriver::Navigate(ui::MoveDirection::Up);
        EXPECT_EQ(ui::TestDriver::SelectedPath(), kMenu + (c.restart ? "RestartRaceButton" : "ResumeButton")) << mode;
        ASSERT_EQ(ui::TestDriver::Click(kMenu + "ResumeButton"), "");
    }
}

TEST_F(PauseMenu, RestartLoadsTheRaceAgainBehindTheLoadingScreen)
{
    StartRace(RaceType::SinglePlayer);
    ASSERT_EQ(ui::TestDriver::Click(kMenu + "RestartRaceButton"), "");
    world.RunFrames(3);
    EXPECT_TRUE(screens().LoadingScreenUIInstance->IsShowing());
    EXPECT_FALSE(app().IsPaused());
}

TEST_F(PauseMenu, QuitSettlesTheAbandonedRaceAndLeaves)
{
    struct Case {
        RaceType mode;
        Screen after;
        std::vector<std::string> done;
    };
    // The lists are compared in order: a ranked multiplayer quit takes its point off before the
    // analytics go out, and single player has no rank entry.
    const Case cases[] = {
        {RaceType::SinglePlayer, Screen::RaceSetup, {"race analytics quit", "ads ended", "left the room"}},
        {RaceType::MultiPlayer, Screen::MultiPlayerMenu, {"rank -1", "race analytics quit", "ads ended", "left the room"}},
    };
    for (const Case& c : cases) {
        screens().ClearNavigationHistory();
        screens().ShowUI(Screen::HomeScreen);
        carExists = false;
        StartRace(c.mode);
        // Set to a real phase first, so that None after the quit shows a reset and not a value
        // never changed.
        app().CurrentRaceWeekendPhase = GameConstants::RaceWeekendPhase::MainRace;
        log.clear();
        ASSERT_EQ(ui::TestDriver::Click(kMenu + "QuitButton"), "");
        carExists = false;
        world.RunFrames(2);
        const std::string mode(zorvex::EnumName(c.mode));
        EXPECT_EQ(done, c.done) << mode;
        EXPECT_EQ(screens().CurrentUIScreen(), c.after) << mode;
        EXPECT_FALSE(app().IsPaused()) << mode;
        EXPECT_EQ(app().CurrentRaceWeekendPhase, GameConstants::RaceWeekendPhase::None) << mode;
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty") << mode;
        // Counted as a race not finished, at no position.
        bool counted = false;
        // The or keeps an earlier match, so later log lines can't undo it; the log was cleared
        // before the click, so a match belongs to this quit.
        for (const auto& [type, line] : log) counted = counted || line.find("Position: <b>0</b>") != std::string::npos;
        EXPECT_TRUE(counted) << mode;
    }
}

TEST_F(PauseMenuInTheFirstRace, HasNoRestartAndQuitGoesHomeAsAnEarlyQuitOfTheFirstRace)
{
    ASSERT_TRUE(screens().IsInFTUE());
    // Hot laps show Restart in the ordinary flow, so its absence here comes from the first-time
    // flow and not from the mode.
    StartRace(RaceType::HotLaps);
    EXPECT_FALSE(ui::TestDriver::IsShown(kMenu + "RestartRaceButton"));
    ASSERT_EQ(ui::TestDriver::Select(kMenu + "ResumeButton"), "");
    ui::TestDriver::Navigate(ui::MoveDirection::Down);
    EXPECT_EQ(ui::TestDriver::SelectedPath(), kMenu + "QuitButton");
    int result = 0;
    screens().PauseMenuUIInstance->neighbours.updateFTUERaceResult = [&](int position) { result = position; };
    ASSERT_EQ(ui::TestDriver::Click(kMenu + "QuitButton"), "");
    carExists = false;
    world.RunFrames(2);
    EXPECT_EQ(result, 6);
    // Unlike the ordinary quit, this one records no race analytics and no end of the advertising
    // session.
    EXPECT_EQ(done, (std::vector<std::string>{"OnFTUERaceEarlyQuit", "left the room"}));
    EXPECT_EQ(screens().NavigationHistory(), std::vector<Screen>{Screen::HomeScreen});
}
