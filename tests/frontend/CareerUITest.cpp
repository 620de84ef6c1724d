// The career screen on the boot scene, headless: its menu of cups and the map of a cup.

#include "foundation/CareerModeManager.h"
#include "frontend/CareerUI.h"
#include "frontend/EndOfCareerScreen.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/TestDriver.h"
#include "racescene/CarVisuals.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using GameConstants::CareerDifficultyLevel;
using GameConstants::CarTypes;
using GameConstants::Tracks;
using Screen = UIManager::UIScreen;
using Mode = CareerUI::CareerUIMode;

// Object paths in the scene, built by prefix. Renaming an object in the scene breaks the clicks
// and text reads that go through it.
const std::string kScreen = "UIManager/ScreensCanvas/CareerUI/Background/";
const std::string kMenu = kScreen + "CareerMenuBg/";
const std::string kMap = kScreen + "CareerMapBg/";
// The same Yes button serves each warning these tests answer, so they check which warning is
// showing before they press it or right after opening it.
const std::string kYes = "UIManager/PopupsCanvas/GenericWarningUI/Background/Panel/YesButton";

class CareerUITest : public FrontEndTest {
protected:
    // The base fixture is set up first, and then the connection, login and save links are
    // replaced. The first two read this fixture's flags at each call, so a test can flip a flag
    // midway and the screen sees it.
    void SetUp() override
    {
        FrontEndTest::SetUp();
        app().neighbours.hasInternet = [this] { return internet; };
        CareerModeManager::Neighbours& links = career().neighbours;
        links.isLoggedIn = [this] { return loggedIn; };
        // The save succeeds inside the call itself, with no delay. A save that stays pending in
        // these tests is therefore held back by the login, not by this link.
        links.updateUserData = [](const std::map<std::string, std::string>&, std::function<void()> onSuccess,
                                  std::function<void(const std::string&)>) { onSuccess(); };
    }
    CareerUI& ui() { return static_cast<CareerUI&>(*screens().CareerUIInstance); }
    CareerModeManager& career() { return *CareerModeManager::Instance(); }
    // Hands out the manager's own cup record, so a test can put a cup in any state by assignment.
    // Such writes don't redraw anything; the screen has to be opened or refreshed afterwards.
    CareerCupData& cup(CarTypes car = CarTypes::AMod) { return *career().GetCareerCupData(car); }
    // The home screen's career button, as a player reaches the screen.
    void OpenCareer(bool loadCups = true)
    {
        if (loadCups) career().ParseCareerPlayerData({});
        // Click returns an empty string on success, and any other text is shown as the reason for
        // the failure. An ASSERT in a helper ends only the helper, not the test that called it.
        ASSERT_EQ(ui::TestDriver::Click("UIManager/ScreensCanvas/HomeScreenUI/Background/CareerButton"), "");
        // The cup buttons unlock 0.5 s after the cups are in, so 0.7 s leaves them ready to click.
        world.RunFor(0.7f);
    }
    // Needs the cup menu to be open with its buttons unlocked. Only two classes are told apart: a
    // car other than AMod goes to the Street Stock button.
    void OpenMap(CarTypes car = CarTypes::AMod)
    {
        const std::string button = car == CarTypes::AMod ? "AModCupButton" : "StreetStockCupButton";
        ASSERT_EQ(ui::TestDriver::Click(kMenu + button), "");
        world.RunFor(0.7f);
    }
    static std::string Text(const std::string& path) { return ui::TestDriver::ReadText(path).value_or("<none>"); }
    // False for a path that names no button too.
    static bool Interactable(const std::string& path) { return ui::TestDriver::IsInteractable(path).value_or(false); }
    // Searches the pins by track. A missing pin throws, which the test framework reports as a
    // failure, so callers can use the reference without a check.
    CareerMapPinElement& Pin(Tracks track)
    {
        for (const auto& pin : ui().CareerMapPins) {
            if (pin->TrackLocation == track) return *pin;
        }
        throw std::runtime_error("no pin");
    }

    bool internet = true;
    bool loggedIn = true;
};

TEST_F(CareerUITest, TheMenuWaitsForTheCupsAndThenShowsEachCupsSeriesStandingAndRacesLeft)
{
    // Opened without loading the cups, to see the menu in its waiting state: locked buttons, a
    // loading cover and a dash for the name.
    OpenCareer(false);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::CareerScreen);
    EXPECT_EQ(ui().CurrentUIMode, Mode::CareerMenu);
    EXPECT_FALSE(Interactable(kMenu + "AModCupButton"));
    EXPECT_TRUE(ui::TestDriver::IsShown(kMenu + "AModCupButton/LoadingBg"));
    EXPECT_EQ(Text(kMenu + "AModCupButton/CupNameText"), "-");

    career().ParseCareerPlayerData({});
    world.RunFor(0.3f);
    // Only 0.3 s have passed since the cups came in, short of the 0.5 s delay. The next wait
    // brings it to 0.7 s, and the button must then be open.
    EXPECT_FALSE(Interactable(kMenu + "AModCupButton")) << "0.5 s after the cups are in";
    world.RunFor(0.4f);
    EXPECT_TRUE(Interactable(kMenu + "AModCupButton"));
    EXPECT_FALSE(ui::TestDriver::IsShown(kMenu + "AModCupButton/LoadingBg"));
    EXPECT_EQ(Text(kMenu + "StreetStockCupButton/CupNameText"), "Street Stock Bronze Cup");
    EXPECT_EQ(Text(kMenu + "AModCupButton/PlacementText"), "Season Start");
    EXPECT_EQ(Text(kMenu + "AModCupButton/RacesRemainingText"), "26 races remaining");
    EXPECT_FALSE(ui::TestDriver::IsShown(kMenu + "AModCupButton/TimesCompletedBg"));
}

TEST_F(CareerUITest, ACupsButtonShowsTheTrophiesOfTheLevelsItPassed)
{
    struct Case {
        CareerDifficultyLevel level;
        int completed;
        std::string trophies; // c: in colour, g: grey; the three levels then the final trophy
        bool iconBg;
        std::string name, remaining, badge;
    };
    // A cup's level tells how many trophies are won: Easy none, Medium the first, Insane all
    // three. The final trophy stays grey until the level is Completed, so Insane reads "cccg" and
    // Completed "cccc".
    const std::vector<Case> cases = {
        {CareerDifficultyLevel::Easy, 0, "gggg", false, "A-Mod Bronze Cup", "26 races remaining", ""},
        {CareerDifficultyLevel::Medium, 0, "cggg", false, "A-Mod Silver Cup", "26 races remaining", ""},
        {CareerDifficultyLevel::Insane, 1, "cccg", true, "A-Mod Platinum Cup", "26 races remaining", "1 times"},
        {CareerDifficultyLevel::Completed, 2, "cccc", true, "A-Mod complete", "All Races Completed", "2 times"},
    };
    OpenCareer();
    for (const Case& c : cases) {
        cup().DifficultyLevel = c.level;
        cup().NumberOfTimesCompleted = c.completed;
        // Redraws the menu from the record changed just above; without it the elements would still
        // show the previous row.
        ui().EnableCareerMenu(true);
        const CareerCupButtonElement& element = *ui().AModCareerCupElement;
        std::string trophies;
        // The colour is judged by the sprite's name: one containing "Grey" counts as not won.
        for (const auto& image : element.CupsWon) trophies += image->sprite.find("Grey") == std::string::npos ? 'c' : 'g';
        // The final trophy is the cup's own icon, kept apart from the list of three, and is added
        // last to match the expected string.
        trophies += element.CareerCupIcon->sprite.find("Grey") == std::string::npos ? 'c' : 'g';
        EXPECT_EQ(trophies, c.trophies) << c.name;
        EXPECT_EQ(element.CareerCupIconBg->activeSelf(), c.iconBg) << c.name;
        EXPECT_EQ(element.CareerCupButtonText->text, c.name);
        EXPECT_EQ(element.RacesRemainingText->text, c.remaining) << c.name;
        EXPECT_EQ(element.TimesCompletedCupBg->activeSelf(), !c.badge.empty()) << c.name;
        // With no completions the badge is hidden and its text doesn't matter, so the text is
        // compared only when a badge is expected.
        if (!c.badge.empty()) {
            EXPECT_EQ(element.TimesCompletedCupText->text, c.badge);
        }
    }
}

TEST_F(CareerUITest, TheMapShowsTheNextRaceAndTheProgressOfBothPasses)
{
    struct Case {
        int raceIndex;
        bool retire, start, restart;
        int firstPassDone, secondPassDone, lines;
        bool nextPin, australia;
    };
    // A cup has 26 races, two passes over 13 tracks. At race 20 the first pass is done (13) and 20
    // - 13 = 7 are done in the second. The 12 lines join the 13 pins and stay drawn through the
    // second pass. At 26 Retire and Start give way to Restart.
    const std::vector<Case> cases = {
        {0, false, true, false, 0, 0, 0, true, false},
        {13, true, true, false, 13, 0, 12, true, false},
        {20, true, true, false, 13, 7, 12, true, false},
        {26, false, false, true, 13, 13, 12, false, true},
    };
    OpenCareer();
    OpenMap();
    ASSERT_EQ(ui().CurrentUIMode, Mode::CareerMap);
    EXPECT_EQ(Text(kMap + "CareerSeriesProgressInfoBg/CareerSeriesText"), "A-Mod Bronze Cup");
    EXPECT_EQ(Text(kMap + "NextTrackSectionGo/TimeTrialLapsText"), "Time Trial: 3 <smallcaps>Laps</smallcaps>");
    EXPECT_EQ(Text(kMap + "NextTrackSectionGo/HeatRaceLapsText"), "Heat Race: 10 <smallcaps>Laps</smallcaps>");
    EXPECT_EQ(Text(kMap + "NextTrackSectionGo/MainRaceLapsText"), "Main Race: 20 <smallcaps>Laps</smallcaps>");
    for (const Case& c : cases) {
        cup().RaceIndex = c.raceIndex;
        // Set before the refresh so that the race time read after the loop is "Night race".
        career().LastTimeOfDay = GameConstants::DayNight::Night;
        // The race index was written straight into the record, so the map must be told to redraw
        // before anything is read.
        ui().RefreshCareerMap(CarTypes::AMod);
        EXPECT_EQ(ui().RetireButton->gameObject().activeSelf(), c.retire) << c.raceIndex;
        EXPECT_EQ(ui().StartRaceButton->gameObject().activeSelf(), c.start) << c.raceIndex;
        EXPECT_EQ(ui().RestartCupButton->gameObject().activeSelf(), c.restart) << c.raceIndex;
        int first = 0, second = 0, lines = 0;
        for (const auto& pin : ui().CareerMapPins) {
            // Each pin has two indicators, the first for the first pass and the second for the
            // second. Counting those in the completed colour gives the progress without depending
            // on the order of the pins.
            first += pin->ProgressionIndicators[0]->color == ui().RaceCompletedColour ? 1 : 0;
            second += pin->ProgressionIndicators[1]->color == ui().RaceCompletedColour ? 1 : 0;
        }
        for (const auto& line : ui().DottedLines) lines += line->enabled() ? 1 : 0;
        EXPECT_EQ(first, c.firstPassDone) << c.raceIndex;
        EXPECT_EQ(second, c.secondPassDone) << c.raceIndex;
        EXPECT_EQ(lines, c.lines) << c.raceIndex;
        const bool cushinNext = Pin(Tracks::CushinPushin).MapPinImage->color == ui().RacingIndicatorColour;
        // Cushin Pushin opens each pass, so it is next at races 0 and 13. At 20 the remainder is
        // 7, so it isn't, and at 26 the remainder is 0 again but no race is left, which is why
        // nextPin is part of the condition.
        EXPECT_EQ(cushinNext, c.nextPin && c.raceIndex % 13 == 0) << c.raceIndex;
        EXPECT_EQ(ui().AustraliaMapImage->sprite == ui().AustraliaMapSprites[1].sprite, c.australia) << c.raceIndex;
        // The count is 26 minus the race index, so race 13 reads "13 races remaining"; a finished
        // cup gets words instead of a zero.
        EXPECT_EQ(Text(kMap + "CareerSeriesProgressInfoBg/RacesRemainingText"),
                  c.raceIndex == 26 ? "No races remaining" : std::to_string(26 - c.raceIndex) + " races remaining");
    }
    EXPECT_EQ(Text(kMap + "NextTrackSectionGo/RaceTimeText"), "Night race");
    // The loop ends on race 26, so this is the panel of a finished cup: it still names a track
    // although no race is left.
    EXPECT_EQ(Text(kMap + "NextTrackSectionGo/NextTrackText"), "Down Under Speedway");
    // A pin beyond the lines drives the last one.
    ui().ShowDottedLine(40, false);
    // Index 40 must be held to the last line, which the final row had switched on, and not run
    // past the end of the list.
    EXPECT_FALSE(ui().DottedLines.back()->enabled());

    // Back on the map is one step inside the career screen: it returns to the menu and does not
    // leave for the home screen.
    ASSERT_EQ(ui::TestDriver::Click("UIManager/BarsCanvas/TopBarUI/Bar/BackButton"), "");
    EXPECT_EQ(ui().CurrentUIMode, Mode::CareerMenu);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::CareerScreen);
}

TEST_F(CareerUITest, TheStandingsShowThePlayerByNameAndKeepTheStoredOrderOfEqualPoints)
{
    OpenCareer();
    // The scores go in before the map opens, because the standings are filled at that point. Ryan
    // is written first yet Nathan must come out on top, so equal points don't follow the order of
    // these writes.
    cup().CareerCupDriversAndScore["Ryan Stoddingham"] = 30;
    cup().CareerCupDriversAndScore["Nathan Crowbeck"] = 30;
    // The player is stored under this fixed key, and the row must show the name from the settings
    // instead. With 12 points behind two drivers on 30, the player lands in third place.
    cup().CareerCupDriversAndScore["(Player)"] = 12;
    OpenMap();
    const auto& rows = ui().CareerRankingElements;
    EXPECT_EQ(rows[0]->DriverNameText->text, "Nathan Crowbeck");
    EXPECT_EQ(rows[1]->DriverNameText->text, "Ryan Stoddingham");
    EXPECT_EQ(rows[2]->DriverNameText->text, prefs().Prefs.Settings.PlayerName);
    EXPECT_EQ(rows[2]->PositionText->text, "3");
    EXPECT_EQ(rows[2]->PointsText->text, "12");
    EXPECT_TRUE(rows[2]->PlayerMarkerImage->enabled());
    EXPECT_FALSE(rows[0]->PlayerMarkerImage->enabled());
}

TEST_F(CareerUITest, StartRacesTheWeekendsTimeTrialOrOffersToContinueALostCup)
{
    OpenCareer();
    OpenMap();
    ASSERT_EQ(ui::TestDriver::Click(kMap + "StartRaceButton"), "");
    // Start must open the weekend at its time trial and pass the track and the car to the loader
    // by their enum names, which is why plain strings are compared.
    EXPECT_EQ(app().CurrentRaceWeekendPhase, GameConstants::RaceWeekendPhase::TimeTrial);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::LoadingScreen);
    EXPECT_EQ(loader().trackToRace, "CushinPushin");
    EXPECT_EQ(loader().selectedCar, "AMod");

    // Returns to the career screen and clears the weekend phase, so the second half doesn't begin
    // inside the weekend that was just started.
    screens().ShowUI(Screen::CareerScreen);
    app().CurrentRaceWeekendPhase = GameConstants::RaceWeekendPhase::None;
    OpenMap();
    // Three races remain (26 - 23) and a rival stands at 61 points, which makes this a cup the
    // player can no longer win.
    cup().RaceIndex = 23;
    cup().CareerCupDriversAndScore["Nathan Crowbeck"] = 61;
    ASSERT_EQ(ui::TestDriver::Click(kMap + "StartRaceButton"), "");
    EXPECT_TRUE(screens().GenericWarningUIInstance->IsShowing());
    EXPECT_EQ(screens().GenericWarningUIInstance->CurrentWarningShown(), GenericWarningUI::GenericWarningType::ContinueCup);
    // The warning holds the start back: the screen must not change until Yes is pressed, and then
    // the race loads as usual.
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::CareerScreen);
    ASSERT_EQ(ui::TestDriver::Click(kYes), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::LoadingScreen);
}

TEST_F(CareerUITest, TheRaceButtonsSaySavingWhileACupIsSavedAndWaitForTheConnection)
{
    OpenCareer();
    OpenMap();
    EXPECT_EQ(Text(kMap + "StartRaceButton/Text"), "Start Race");
    EXPECT_TRUE(Interactable(kMap + "StartRaceButton"));
    // The login goes before the save is requested; with it in place the save would finish at once
    // and the label would have nothing to show.
    loggedIn = false;
    career().GoToNextRace(); // a save that waits for the login
    world.RunFrame();
    EXPECT_TRUE(Text(kMap + "StartRaceButton/Text").starts_with("Saving"));
    // Both buttons carry the same saving label, so the player can't retire from a cup while its
    // last result is still being stored.
    EXPECT_EQ(Text(kMap + "RetireButton/Text"), Text(kMap + "StartRaceButton/Text"));
    loggedIn = true;
    // The pending save isn't restarted by the test; this gives the manager time to notice the
    // login and finish it by itself.
    world.RunFor(0.5f);
    EXPECT_EQ(Text(kMap + "StartRaceButton/Text"), "Start Race");
    internet = false;
    world.RunFrame();
    // Without a connection the button stays visible and is only locked, unlike a finished cup,
    // where it is hidden.
    EXPECT_TRUE(ui().StartRaceButton->gameObject().activeSelf());
    EXPECT_FALSE(Interactable(kMap + "StartRaceButton"));
}

TEST_F(CareerUITest, RetiringRestartsTheCupAtItsLevelAndACompletedCupCanOnlyBeStartedAgain)
{
    OpenCareer();
    // Some race other than the first is needed, because the map hides Retire at race 0.
    cup().RaceIndex = 5;
    cup().DifficultyLevel = CareerDifficultyLevel::Hard;
    OpenMap();
    ASSERT_EQ(ui::TestDriver::Click(kMap + "RetireButton"), "");
    ASSERT_EQ(screens().GenericWarningUIInstance->CurrentWarningShown(), GenericWarningUI::GenericWarningType::RetireFromCup);
    ASSERT_EQ(ui::TestDriver::Click(kYes), "");
    EXPECT_EQ(cup().RaceIndex, 0);
    // Retiring costs the progress but not the level: the index goes from 5 to 0 while Hard is
    // kept, and the player lands in the cup menu.
    EXPECT_EQ(cup().DifficultyLevel, CareerDifficultyLevel::Hard);
    EXPECT_EQ(ui().CurrentUIMode, Mode::CareerMenu);

    // The menu has just been shown again, so it gets the same 0.7 s as in OpenCareer before a cup
    // button is clicked.
    world.RunFor(0.7f);
    cup().DifficultyLevel = CareerDifficultyLevel::Completed;
    cup().RaceIndex = 26;
    OpenMap();
    // For a completed cup the click doesn't reach the map: the mode stays on the menu and the
    // restart warning comes up instead.
    EXPECT_EQ(ui().CurrentUIMode, Mode::CareerMenu);
    ASSERT_EQ(screens().GenericWarningUIInstance->CurrentWarningShown(), GenericWarningUI::GenericWarningType::RestartCup);
    ASSERT_EQ(ui::TestDriver::Click(kYes), "");
    // The completion is counted when the cup is started again, here from 0 to 1. The new run
    // begins at race 0 on Insane, not back at Easy.
    EXPECT_EQ(cup().NumberOfTimesCompleted, 1);
    EXPECT_EQ(cup().DifficultyLevel, CareerDifficultyLevel::Insane);
    EXPECT_EQ(cup().RaceIndex, 0);
}

TEST_F(CareerUITest, TheEndOfAWonCupPutsItsCarOnThePodiumAndTheEndOfALostOneOffersToStartItAgain)
{
    using Status = CareerModeManager::CareerStatus;
    struct Case {
        Status status;
        bool wonView;
        Mode back;
        bool failedCupPopup;
    };
    // The lost cup comes last for a reason: its warning is never answered, and a row after it
    // would find a popup still showing.
    const std::vector<Case> cases = {
        {Status::CompletedSeries, true, Mode::CareerMenu, false},
        {Status::CompletedFullCareer, true, Mode::CareerMenu, false},
        {Status::FailedSeries, false, Mode::CareerMap, true},
    };
    // The end screen lives in a scene of its own, which has to be registered before it can be
    // loaded below.
    RegisterEndOfCareerScene();
    OpenCareer();
    // Opening this map makes Street Stock the cup being played, and so decides which car is
    // expected on the podium.
    OpenMap(CarTypes::StreetStock);
    const std::string back = "EndOfCareerCanvas/ParentGo/BackToCareerMenuButton";
    for (const Case& c : cases) {
        const int k = static_cast<int>(c.status);
        // The outcome is set directly instead of racing through a cup; the end screen picks its
        // view from this status.
        career().CurrentCareerStatus = c.status;
        // As the end of a cup's last results leave the race.
        screens().ShowUI(Screen::EndOfCareerCup);
        // The end screen exists only once its scene has loaded, so a frame passes before its
        // instance is dereferenced.
        world.RunFrame();
        const EndOfCareerScreen& end = *EndOfCareerScreen::Instance();
        EXPECT_EQ(end.WinScreenBg->activeSelf(), c.wonView) << k;
        EXPECT_EQ(end.LoseScreenBg->activeSelf(), !c.wonView) << k;
        if (c.wonView) {
            // The cup's class on the podium with the studio lights off; Back once the camera has moved.
            EXPECT_EQ(showroom().GetCarVisualsForCarType(CarTypes::StreetStock)->transform().parent(), showroom().PodiumAnchor.get());
            EXPECT_FALSE(showroom().CarKeyLight->enabled());
            // Back is locked while the camera moves. The wait covers the whole animation plus 0.1
            // s, so the margin follows if the duration is changed.
            EXPECT_FALSE(Interactable(back)) << k;
            world.RunFor(EndOfCareerScreen::CAMERA_ANIMATION_DURATION + 0.1f);
        }
        // After a lost cup no camera wait is needed, so Back must work at once.
        ASSERT_EQ(ui::TestDriver::Click(back), "") << k;
        world.RunFrame();
        // The end scene must be gone again, or the next row would start on top of the old one.
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty") << k;
        EXPECT_EQ(screens().CurrentUIScreen(), Screen::CareerScreen) << k;
        // A won cup leads back to the menu, where the next cup is chosen; a lost one returns to
        // its map with the warning over it.
        EXPECT_EQ(ui().CurrentUIMode, c.back) << k;
        EXPECT_EQ(screens().GenericWarningUIInstance->IsShowing(), c.failedCupPopup) << k;
        if (c.failedCupPopup) {
            EXPECT_EQ(screens().GenericWarningUIInstance->CurrentWarningShown(), GenericWarningUI::GenericWarningType::FailedCup);
            // Showing the warning uses up the failed status, so coming back to the career screen
            // later doesn't report the same loss again.
            EXPECT_EQ(career().CurrentCareerStatus, Status::InRaces);
        }
    }
}

} // namespace
