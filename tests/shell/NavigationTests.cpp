/*
 * Exercises ShowUI and the navigation history behind it, checking the list of visited screens
 * together with what is really visible. A request for a screen is handled by its place in that
 * history: current, previous, further back or absent. Later tests cover the home screen's buttons,
 * its online status line and the news panel. The player's car and the online counts come from
 * neighbour callbacks, so a test can change them while the shell is running.
 */
#include "ShellFixture.h"

#include "platform/ui/TestDriver.h"
#include "shell/Localisation.h"

using Screen = UIManager::UIScreen;
using History = std::vector<Screen>;

namespace {
constexpr const char* kBack = "UIManager/BarsCanvas/TopBarUI/Bar/BackButton";
constexpr const char* kHome = "UIManager/BarsCanvas/TopBarUI/Bar/HomeButton";
} // namespace

class Navigation : public ShellTest {};

TEST_F(Navigation, BootShowsTheHomeScreenWithItsChromeAndTitle)
{
    EXPECT_EQ(screens().NavigationHistory(), History{Screen::HomeScreen});
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::HomeScreen);
    EXPECT_TRUE(screens().HomeScreenUIInstance->IsShowing());
    EXPECT_TRUE(screens().TopBarUIInstance->IsShowing());
    EXPECT_TRUE(screens().MainBackgroundCanvas->activeSelf());
    EXPECT_EQ(ui::TestDriver::ReadText("UIManager/BarsCanvas/TopBarUI/Bar/ScreenTitleText"), "Home");
    // Home and Back are off on the home screen.
    EXPECT_NE(ui::TestDriver::Click(kBack).find("disabled"), std::string::npos);
}

TEST_F(Navigation, AStepBackToThePreviousScreenDropsTheCurrentOne)
{
    screens().ShowUI(Screen::RaceSetup);
    screens().ShowUI(Screen::TrackSelection);
    ASSERT_EQ(screens().NavigationHistory(), (History{Screen::HomeScreen, Screen::RaceSetup, Screen::TrackSelection}));
    // Emptied so that the message looked for below can only come from the step back, not from the
    // two screens opened before.
    log.clear();
    screens().ShowUI(Screen::RaceSetup);
    EXPECT_EQ(screens().NavigationHistory(), (History{Screen::HomeScreen, Screen::RaceSetup}));
    EXPECT_TRUE(Logged(engine::LogType::Log, "Setting UI to first layer to avoid cyclic flow. RaceSetup"));
    EXPECT_TRUE(screens().RaceSetupUIInstance->IsShowing());
    EXPECT_FALSE(screens().TrackSelectionUIInstance->IsShowing());

    // The same screen again does nothing at all, not even a log line.
    log.clear();
    screens().ShowUI(Screen::RaceSetup);
    EXPECT_TRUE(log.empty());
}

TEST_F(Navigation, BackAndHomeButtonsOfTheTopBar)
{
    screens().ShowUI(Screen::MultiPlayerMenu);
    screens().ShowUI(Screen::MultiPlayerLobby);
    // The history is home, menu, lobby. Back drops only the lobby, while the home button further
    // down cuts everything after the first entry.
    ASSERT_EQ(ui::TestDriver::Click(kBack), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::MultiPlayerMenu);
    EXPECT_TRUE(screens().MultiplayerMenuUIInstance->IsShowing());
    screens().ShowUI(Screen::MultiPlayerLobby);
    ASSERT_EQ(ui::TestDriver::Click(kHome), "");
    EXPECT_EQ(screens().NavigationHistory(), History{Screen::HomeScreen});
    EXPECT_TRUE(screens().HomeScreenUIInstance->IsShowing());
}

TEST_F(Navigation, AScreenAlreadyInTheHistoryIsNotAppendedSoExitingARaceCutsTheHistoryFirst)
{
    bool playerCar = true;
    app().neighbours.playerCarExists = [&] { return playerCar; };
    for (Screen s : {Screen::RaceSetup, Screen::TrackSelection, Screen::LoadingScreen, Screen::InGame}) screens().ShowUI(s);
    History race{Screen::HomeScreen, Screen::RaceSetup, Screen::TrackSelection, Screen::LoadingScreen, Screen::InGame};
    // RaceSetup is in the history but is not the entry just before InGame, so this is neither a
    // new step nor a step back. The request leaves the five entries and the current screen as they
    // were.
    screens().ShowUI(Screen::RaceSetup);
    EXPECT_EQ(screens().NavigationHistory(), race);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::InGame);

    // The race mode is set first because leaving the race reads it to choose the screen to return
    // to. The old RaceSetup entry and all after it must be cut before that screen is shown, or the
    // request would be ignored as it was above.
    app().CurrentRaceMode = GameConstants::RaceType::SinglePlayer;
    screens().OnExitingRace();
    EXPECT_EQ(screens().NavigationHistory(), (History{Screen::HomeScreen, Screen::RaceSetup}));
    EXPECT_TRUE(screens().RaceSetupUIInstance->IsShowing());
    EXPECT_TRUE(screens().MainBackgroundCanvas->activeSelf());

    // Without a player car the race reads as the home screen, and the controls go off.
    bool controlsOff = false;
    // Records the argument itself, so the check below passes only if the controls were switched
    // off with true.
    app().neighbours.disableAllControls = [&](bool reset) { controlsOff = reset; };
    screens().ShowUI(Screen::InGame);
    playerCar = false;
    // Only the callback's answer has changed, with no ShowUI in between, so the current screen is
    // worked out at each call and not stored.
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::HomeScreen);
    screens().ShowUI(Screen::PauseMenu);
    EXPECT_TRUE(controlsOff);
}

TEST_F(Navigation, TheInRaceScreenHidesTheLoadingScreenOfARestartFromThePauseMenuByAStepBack)
{
    bool playerCar = false;
    app().neighbours.playerCarExists = [&] { return playerCar; };
    for (Screen s : {Screen::RaceSetup, Screen::LoadingScreen}) screens().ShowUI(s);
    playerCar = true; // the track has spawned the player's car
    screens().ShowUI(Screen::InGame);
    History race{Screen::HomeScreen, Screen::RaceSetup, Screen::LoadingScreen, Screen::InGame};
    ASSERT_EQ(screens().NavigationHistory(), race);
    EXPECT_FALSE(screens().LoadingScreenUIInstance->IsShowing());

    // A restart shows the loading screen itself, so the pause menu stays the current screen.
    screens().ShowUI(Screen::PauseMenu);
    screens().LoadingScreenUIInstance->Show(true);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::PauseMenu);
    // The history is the race followed by PauseMenu, which makes InGame the previous entry and
    // this a step back. The loading screen was shown directly and has no entry on top of the
    // history, so the in-race screen has to hide it itself.
    screens().ShowUI(Screen::InGame);
    EXPECT_EQ(screens().NavigationHistory(), race);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::InGame);
    EXPECT_FALSE(screens().LoadingScreenUIInstance->IsShowing());
    EXPECT_FALSE(screens().PauseMenuUIInstance->IsShowing());
    EXPECT_TRUE(screens().InGameScreenUIInstance->IsShowing());

    // Straight from the in-race screen with the car present, showing it again changes nothing,
    // and the loading screen stays.
    screens().LoadingScreenUIInstance->Show(true);
    log.clear();
    screens().ShowUI(Screen::InGame);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(screens().LoadingScreenUIInstance->IsShowing());
}

TEST_F(Navigation, OneEntryReadsAsHomeAndCutsOfTheFirstOrAMissingEntryChangeNothing)
{
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::HomeScreen);
    // With a single entry there is nothing before it, and the previous screen also reads as home,
    // not as None.
    EXPECT_EQ(screens().PreviousUIScreen(), Screen::HomeScreen);
    log.clear();
    screens().ShowUI(Screen::HomeScreen);
    EXPECT_TRUE(log.empty());

    screens().ShowUI(Screen::CareerScreen);
    History before = screens().NavigationHistory();
    // HomeScreen is the first entry and GarageScreen is not in the history, so neither cut removes
    // anything. Only the full clear below empties the list, after which the current screen reads
    // as None.
    screens().ClearNavigationHistoryFromScreen(Screen::HomeScreen);
    screens().ClearNavigationHistoryFromScreen(Screen::GarageScreen);
    EXPECT_EQ(screens().NavigationHistory(), before);
    screens().ClearNavigationHistory();
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::None);
}

TEST_F(Navigation, UnsupportedScreensLogAnErrorAfterHidingEverything)
{
    // A real screen is opened first so there is something to hide. The unsupported request must
    // take it down even though nothing replaces it.
    screens().ShowUI(Screen::GarageScreen);
    screens().ShowUI(Screen::MultiPlayerFilter);
    EXPECT_TRUE(Logged(engine::LogType::Error, "No support for screen: MultiPlayerFilter"));
    EXPECT_FALSE(screens().GarageUIInstance->IsShowing());
    // A value with no enumerator has no name to print, so the error carries its number.
    screens().ShowUI(static_cast<Screen>(99));
    EXPECT_TRUE(Logged(engine::LogType::Error, "No support for screen: 99"));
}

TEST_F(Navigation, EveryScreenIdentifierReachesItsScreen)
{
    // One row for each identifier: the request, a check that the right widget appeared, and
    // whether the menu background belongs with it. The checks are callables because they must run
    // after ShowUI, not while the table is built.
    struct Case {
        Screen screen;
        std::function<bool()> shown;
        bool chrome;
    };
    UIManager& s = screens();
    // The menus bring the showroom; the shell shows and hides whichever is there.
    Showroom& showroom = engine::GameObject::Create("Showroom").AddComponent<Showroom>();
    engine::DontDestroyOnLoad(showroom); // the end-of-cup entry loads a scene
    std::vector<Case> cases = {
        {Screen::CarSelection, [&] { return s.CarSelectionUIInstance->IsShowing() && showroom.IsShowing(); }, true},
        {Screen::TrackSelection, [&] { return s.TrackSelectionUIInstance->IsShowing(); }, true},
        {Screen::RaceSetup, [&] { return s.RaceSetupUIInstance->IsShowing(); }, true},
        {Screen::MultiPlayerMenu, [&] { return s.MultiplayerMenuUIInstance->IsShowing(); }, true},
        {Screen::MultiPlayerLobby, [&] { return s.MultiPlayerLobbyUIInstance->IsShowing(); }, true},
        {Screen::MultiPlayerWaitingRoom, [&] { return s.MultiPlayerWaitingRoomUIInstance->IsShowing(); }, true},
        {Screen::CareerScreen, [&] { return s.CareerUIInstance->IsShowing(); }, true},
        {Screen::GarageScreen, [&] { return s.GarageUIInstance->IsShowing(); }, true},
        {Screen::Store, [&] { return s.StoreUIInstance->IsShowing(); }, true},
        {Screen::LoadingScreen, [&] { return s.LoadingScreenUIInstance->IsShowing(); }, false},
        {Screen::PauseMenu, [&] { return s.PauseMenuUIInstance->IsShowing() && s.ControlsUIInstance->IsShowing(); }, false},
        {Screen::EndOfRace, [&] { return s.EndOfRaceUIInstance->IsShowing(); }, false},
        {Screen::VersionError, [&] { return s.VersionErrorUIInstance->IsShowing(); }, true},
        {Screen::LinkError, [&] { return s.LinkErrorUInstance->IsShowing(); }, true},
        {Screen::LeaderboardsScreen, [&] { return s.LeaderboardsUInstance->IsShowing(); }, true},
        {Screen::ControlsScreen, [&] { return s.ControlsUIInstance->IsShowing(); }, true},
        {Screen::AppSettingsScreen, [&] { return s.AppSettingsUIInstance->IsShowing(); }, true},
        {Screen::StatisticsScreen, [&] { return s.StatisticsUIInstance->IsShowing(); }, true},
        {Screen::AFKWarningScreen, [&] { return s.GenericWarningUIInstance->IsShowing(); }, true},
        {Screen::GenericWarning, [&] { return s.GenericWarningUIInstance->IsShowing(); }, true},
        {Screen::BannedWarningScreen, [&] { return s.GenericWarningUIInstance->IsShowing(); }, true},
        {Screen::FailedJoinRoomWarning, [&] { return s.GenericWarningUIInstance->IsShowing(); }, true},
        {Screen::InGame, [&] { return s.InGameScreenUIInstance->IsShowing(); }, false},
        {Screen::EndOfCareerCup, [&] { return showroom.IsShowing(); }, false},
    };
    // The four warning identifiers share one widget, so their rows prove that each request is
    // routed there, not which warning text is shown.
    for (const Case& c : cases) {
        // Starting from an empty history makes ShowUI really open HomeScreen. If it were still the
        // current entry, the call would do nothing, and entries left from an earlier case could
        // turn the next request into a step back.
        s.ClearNavigationHistory();
        s.ShowUI(Screen::HomeScreen);
        s.ShowUI(c.screen);
        EXPECT_TRUE(c.shown()) << zorvex::EnumName(c.screen);
        EXPECT_EQ(s.MainBackgroundCanvas->activeSelf(), c.chrome) << zorvex::EnumName(c.screen);
        EXPECT_FALSE(s.HomeScreenUIInstance->IsShowing()) << zorvex::EnumName(c.screen);
    }
}

TEST_F(Navigation, HomeScreenButtonsSetTheModesBeforeTheNextScreen)
{
    const char* root = "UIManager/ScreensCanvas/HomeScreenUI/Background/";
    // Single race and the creation of a multiplayer game both end on the same RaceSetup widget.
    // Its mode and the title key are what show that the button set the right mode before the
    // screen opened.
    ASSERT_EQ(ui::TestDriver::Click(std::string(root) + "SingleRaceButton"), "");
    EXPECT_EQ(app().CurrentRaceMode, GameConstants::RaceType::SinglePlayer);
    EXPECT_EQ(screens().RaceSetupUIInstance->CurrentUIMode, RaceSetupScreen::RaceSetupUIMode::SingleRace);
    EXPECT_EQ(screens().TitleKey(), "SingleRaceTitleKey");
    ASSERT_EQ(ui::TestDriver::Click(kHome), "");
    ASSERT_EQ(ui::TestDriver::Click(std::string(root) + "HotLapButton"), "");
    EXPECT_EQ(screens().TitleKey(), "HotLapTitleKey");
    EXPECT_EQ(screens().HomeScreenUIInstance->FirstSelectedGo.get(), &screens().HomeScreenUIInstance->HotLapButton->gameObject());
    ASSERT_EQ(ui::TestDriver::Click(kHome), "");
    ASSERT_EQ(ui::TestDriver::Click(std::string(root) + "MultiplayerButton"), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::MultiPlayerMenu);
    ASSERT_EQ(ui::TestDriver::Click("UIManager/ScreensCanvas/MultiplayerMenuUI/Background/CreateNewGameButton"), "");
    EXPECT_EQ(screens().RaceSetupUIInstance->CurrentUIMode, RaceSetupScreen::RaceSetupUIMode::Multiplayer);
    EXPECT_EQ(screens().TitleKey(), "MultiplayerTitleKey");
}

TEST_F(Navigation, TheOnlineStatusLineCountsPlayersEveryThreeSecondsOfHomeScreenTime)
{
    // The terms are replaced so the expected sentences do not depend on the real translations. The
    // placeholders take the number of players, the number of races, and the singular or plural
    // word for race.
    LocalisationManager::Instance()->Terms = localisation::TermTable(
        "English", {{"MPOnlinePlayersStat", "{0} players in {1} {2}"}, {"RaceKey", "race"}, {"RacesKey", "races"}});
    // In the values used here the second field matches the races shown, and the last two together
    // match the players: 2, 3 and 1 read as 4 players in 2 races.
    ApplicationManager::Neighbours::OnlineCounts counts{true, 1, 1, 0};
    app().neighbours.onlineCounts = [&] { return counts; };
    ui::Text& line = *screens().HomeScreenUIInstance->MPStatText;
    // The extra 0.1 s puts every check just after an update. With the two waits of 3.0 s below,
    // the checks fall at 3.1, 6.1 and 9.1 s, past the updates at 3, 6 and 9 s.
    world.RunFor(3.1f);
    EXPECT_EQ(line.text, ""); // only yourself online
    counts = {true, 1, 2, 0};
    world.RunFor(3.0f);
    EXPECT_EQ(line.text, "2 players in 1 race");
    counts = {true, 2, 3, 1};
    world.RunFor(3.0f);
    EXPECT_EQ(line.text, "4 players in 2 races");
    // Hidden, the home screen asks nothing.
    screens().ShowUI(UIManager::UIScreen::GarageScreen);
    // Counts the calls instead of reading the text, since an unchanged line would not show whether
    // the counts were still being fetched. Ten seconds would hold three updates if the timer kept
    // running.
    int asked = 0;
    app().neighbours.onlineCounts = [&] {
        ++asked;
        return counts;
    };
    world.RunFor(10.0f);
    EXPECT_EQ(asked, 0);
}

class News : public ShellTest {
protected:
    // Set in the constructor because googletest runs it before SetUp and the test body. These
    // preferences hold no news id, so the player counts as not having seen any news.
    News() { prefsFile = R"({"Settings": {"PlayerName": "Tester"}})"; }
};

TEST_F(News, TheNewsPanelShowsAtTheFirstHomeScreenOnlyAndItsIdIsStored)
{
    const std::string close = "UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton";
    ASSERT_TRUE(screens().NewsParentPanel);
    EXPECT_TRUE(screens().NewsParentPanel->gameObject().activeSelf());
    // The id is already stored while the panel is still open, so closing it is not what marks the
    // news as seen.
    EXPECT_EQ(prefs().Prefs.Settings.LastSeenNewsId, std::optional<std::string>("7SkinStoreRelease"));
    EXPECT_NE(ui::TestDriver::Click("UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton").find("covered"), std::string::npos);
    // It can be closed only after 1.5 s; then the hint shows.
    world.RunFor(1.4f);
    // At 1.4 s the button is still disabled and the hint hidden. The further 0.2 s reaches 1.6 s,
    // just past the limit of 1.5 s.
    EXPECT_NE(ui::TestDriver::Click(close).find("disabled"), std::string::npos);
    EXPECT_FALSE(ui::TestDriver::IsShown("UIManager/PopupsCanvas/NewsParentPanel/NewsBox/TapToCloseText"));
    world.RunFor(0.2f);
    EXPECT_TRUE(ui::TestDriver::IsShown("UIManager/PopupsCanvas/NewsParentPanel/NewsBox/TapToCloseText"));
    ASSERT_EQ(ui::TestDriver::Click(close), "");
    // One frame is run so the close can take effect before the panel is checked as gone.
    world.RunFrame();
    EXPECT_FALSE(screens().NewsParentPanel);
    // The focus goes back to the home screen's first button, not to the top bar.
    ui::TestDriver::Navigate(ui::MoveDirection::Down);
    EXPECT_EQ(ui::TestDriver::SelectedPath(), "UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton");

    screens().ShowUI(UIManager::UIScreen::GarageScreen);
    screens().ShowUI(UIManager::UIScreen::HomeScreen);
    world.RunFrame();
    EXPECT_FALSE(screens().NewsParentPanel);
    // The same button was covered by the panel at the start of the test, so a click that goes
    // through proves that nothing is left in front of it.
    EXPECT_EQ(ui::TestDriver::Click("UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton"), "");
}

// At a later start the panel shows only for news the player has not seen (the stored id, in any
// case); once it showed, its id is stored.
struct StoredNewsId {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* name;
    const char* json; // the stored id, as JSON
    bool shown;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoredNewsId. Failures then print the stored id instead of the raw bytes of the struct.
void PrintTo(const StoredNewsId& id, std::ostream* out) { *out << id.json; }

class NewsAtALaterStart : public ShellTest, public ::testing::WithParamInterface<StoredNewsId> {
protected:
    NewsAtALaterStart()
    {
        // The id is inserted without adding quotes, so each case brings its own. That lets null
        // stand as a real JSON null, which a quoted value could not express.
        prefsFile = std::string(R"({"Settings": {"PlayerName": "Tester", "LastSeenNewsId": )") + GetParam().json + "}}";
    }
};

TEST_P(NewsAtALaterStart, ShowsOnlyNewsNotSeenBefore)
{
    // The panel may not exist when the news was already seen. Testing it first keeps the second
    // half from following an empty reference.
    EXPECT_EQ(screens().NewsParentPanel && screens().NewsParentPanel->gameObject().activeSelf(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_EQ(prefs().Prefs.Settings.LastSeenNewsId, std::optional<std::string>("7SkinStoreRelease"));
    }
}

// The whole id is compared without regard to case. The capitals count as already seen, while the
// longer id, which merely begins with the current one, still shows the panel.
INSTANTIATE_TEST_SUITE_P(StoredIds, NewsAtALaterStart,
                         ::testing::Values(StoredNewsId{"None", "null", true}, StoredNewsId{"Older", R"("6SkinStoreRelease")", true},
                                           StoredNewsId{"Same", R"("7SkinStoreRelease")", false},
                                           StoredNewsId{"SameInCapitals", R"("7SKINSTORERELEASE")", false},
                                           StoredNewsId{"Longer", R"("7SkinStoreRelease2")", true}),
                         [](const ::testing::TestParamInfo<StoredNewsId>& info) { return std::string(info.param.name); });
