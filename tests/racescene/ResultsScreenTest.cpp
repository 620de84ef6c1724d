// The results screen on the boot scene with stand-in tracks: its buttons by race, Next's two
// presses in a race weekend, Restart, the analytics of a showing, the rows' layouts and the
// player's row of a race with more cars than rows.

#include "tests/shell/ShellFixture.h"

#include "foundation/CareerModeManager.h"
#include "foundation/DriverRoster.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/EndOfRaceScreenBuilder.h"
#include "racescene/EndOfRaceUI.h"
#include "racescene/TrackManager.h"

#include <fmt/format.h>

namespace {

using GameConstants::RaceType;
using GameConstants::RaceWeekendPhase;
using GameConstants::SingleRaceMode;
using Screen = UIManager::UIScreen;

// Handed to ShellTest by the fixture's constructor, and sets the results builder alone; whatever
// ScreenBuilders holds for the other screens stays as it was.
void WithResultsScreen(PlayerPreferencesManager&, ScreenBuilders& builders) { builders.results = racescene::BuildResultsScreen; }

// One row of the button table: the race state to set, then what the results screen must offer for
// it. A null caption means that the Next button's text is not checked.
struct ButtonCase {
    const char* name;
    RaceType mode;
    SingleRaceMode single;
    RaceWeekendPhase phase;
    // The restart flag holds outside the first-time flow; ExpectButtons turns it off inside it.
    // The session flag stands for two buttons, EndSessionButton and VoteRestartButton, which are
    // expected to come and go together.
    bool next, restart, retire, session;
    const char* caption; // the Next button's once the list is in
};

// Runs the real results screen inside the shell fixture. A test either launches a race and calls
// ShowResults, or sets the race state by hand as ExpectButtons does. Tests that need a known
// finishing order put HeldRaceOrder in place after Launch and before ShowResults.
class ResultsScreenTest : public ShellTest {
protected:
    explicit ResultsScreenTest(bool keepFirstTimeFlow = false) : ShellTest(keepFirstTimeFlow, WithResultsScreen) {}

    // The cast to a reference throws std::bad_cast if the instance is of another type, so a wrong
    // screen stops the test here instead of further on.
    EndOfRaceUI& results() { return dynamic_cast<EndOfRaceUI&>(*screens().EndOfRaceUIInstance); }
    EndOfRaceResultElement& row(int i) { return *results().EndOfRaceResultElements[i]; }
    // Asks for visibility through all parents, so a text on a hidden row or under a hidden header
    // reads "(hidden)" and fails a comparison even when its string is right. A null reference
    // gives the same answer.
    static std::string Text(const engine::Ref<ui::Text>& text) { return text && text->gameObject().activeInHierarchy() ? text->text : "(hidden)"; }
    // Looks at the button's own flag only, unlike Text: a button switched on under a hidden parent
    // still counts as shown.
    static bool Shown(const engine::Ref<ui::Button>& button) { return button && button->gameObject().activeSelf(); }

    // A race of the mode and phase, launched as the set-up does and run until its track shows.
    void Launch(RaceType mode, SingleRaceMode single, RaceWeekendPhase phase)
    {
        // Mode, single-race mode and phase are all in place before LoadSceneToStartRace, so that
        // the launch is of the race asked for. Setting one of them later would leave the launch
        // with the value of the race before.
        prefs().SetRaceMode(mode);
        prefs().Prefs.Settings.LastSingleRaceMode = single;
        app().CurrentRaceWeekendPhase = phase;
        screens().ShowUI(Screen::RaceSetup);
        app().LoadSceneToStartRace();
        WaitForTrack();
    }

    // Until the track of the latest launch is active.
    void WaitForTrack()
    {
        // The routine is tested for null before isDone is asked. A routine that has already
        // finished ends the wait at once, so a caller that starts a new load must be sure the load
        // has begun. ASSERT_TRUE leaves only this function, not the test that called it.
        ASSERT_TRUE(world.RunUntil([this] { return app().SceneLoadingRoutine && app().SceneLoadingRoutine->isDone(); }, 600));
    }

    // An empty race order on a track of the test's, held still: the order is the test's, not
    // sorted again every frame.
    static TavroStatistics& HeldRaceOrder()
    {
        // The track manager has to exist first, since TrackManager::Instance() is used below to
        // hand it the standings.
        engine::GameObject::Create("Track").AddComponent<TrackManager>();
        engine::GameObject& holder = engine::GameObject::Create("Standings");
        // Switched off before the component is added, so the standings never run on an active
        // object. In the other order they would be live for a moment and could begin their own
        // sorting.
        holder.SetActive(false);
        TavroStatistics& standings = holder.AddComponent<TavroStatistics>();
        TrackManager::Instance()->TavroStatisticsInstance = &standings;
        return standings;
    }

    // The buttons of the results of that race, and the Next button's caption once the list is in.
    void ExpectButtons(const ButtonCase& c, bool firstTimeFlow);

    // The results as the player's finish shows them, with every row in.
    void ShowResults(float seconds = 4.0f)
    {
        // The four seconds let the rows come in one after another; a shorter time could leave
        // later rows, or the Next button's caption, not yet set.
        screens().ShowUI(Screen::EndOfRace);
        world.RunFor(seconds);
    }
};

// The same fixture with the first-time flow kept, for what differs on a first start.
class ResultsScreenFirstStartTest : public ResultsScreenTest {
protected:
    ResultsScreenFirstStartTest() : ResultsScreenTest(true) {}
};

// Retire belongs to the single-race weekend's time trial and heat race, where more sessions
// follow; its main race offers Restart instead. A career race reads "Next" even after the main
// race, because the cup ranking still comes. Multiplayer has no Next button, hence its null
// caption.
const ButtonCase kButtons[] = {
    {"hot laps", RaceType::HotLaps, SingleRaceMode::Normal, RaceWeekendPhase::None, true, true, false, false, "End Race"},
    {"single race", RaceType::SinglePlayer, SingleRaceMode::Normal, RaceWeekendPhase::None, true, true, false, false, "End Race"},
    {"weekend time trial", RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::TimeTrial, true, false, true, false, "Next"},
    {"weekend heat race", RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::HeatRace, true, false, true, false, "Next"},
    {"weekend main race", RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::MainRace, true, true, false, false, "End Race"},
    {"career time trial", RaceType::Career, SingleRaceMode::Normal, RaceWeekendPhase::TimeTrial, true, false, false, false, "Next"},
    {"career heat race", RaceType::Career, SingleRaceMode::Normal, RaceWeekendPhase::HeatRace, true, false, false, false, "Next"},
    {"career main race", RaceType::Career, SingleRaceMode::Normal, RaceWeekendPhase::MainRace, true, false, false, false, "Next"},
    {"multiplayer", RaceType::MultiPlayer, SingleRaceMode::Normal, RaceWeekendPhase::None, false, false, false, true, nullptr},
};

// Sets the race state directly, with no launch, so the buttons can follow only from mode,
// single-race mode and phase. It ends on the home screen, ready for the next row of the table.
void ResultsScreenTest::ExpectButtons(const ButtonCase& c, bool firstTimeFlow)
{
    EndOfRaceUI& screen = results();
    SCOPED_TRACE(std::string(c.name) + (firstTimeFlow ? " in the first-time flow" : ""));
    // This local hides the fixture's app() inside the function.
    ApplicationManager& app = *ApplicationManager::Instance();
    app.CurrentRaceMode = c.mode;
    PlayerPreferencesManager::Instance()->Prefs.Settings.LastSingleRaceMode = c.single;
    app.CurrentRaceWeekendPhase = c.phase;
    // Cleared so that a caption left from the row before cannot pass for this one: the weekend's
    // time trial and heat race both expect "Next", one straight after the other.
    screen.NextRaceButtonText->text.clear();
    UIManager::Instance()->ShowUI(Screen::EndOfRace);
    world.RunFor(4.0f);
    EXPECT_EQ(Shown(screen.NextRaceButton), c.next);
    // Hot laps, for example, expects Restart in the ordinary run (true and not false) and no
    // Restart in the first-time flow (true and not true).
    EXPECT_EQ(Shown(screen.RestartRaceButton), c.restart && !firstTimeFlow);
    EXPECT_EQ(Shown(screen.RetireButton), c.retire);
    EXPECT_EQ(Shown(screen.EndSessionButton), c.session);
    EXPECT_EQ(Shown(screen.VoteRestartButton), c.session);
    // The null caption of the multiplayer row must not reach the string comparison.
    if (c.caption) {
        EXPECT_EQ(screen.NextRaceButtonText->text, c.caption);
    }
    if (c.next) {
        EXPECT_TRUE(screen.NextRaceButton->interactable);
    }
    // Leaves the results, so that the next row's ShowUI is a new showing and sets the buttons
    // afresh.
    UIManager::Instance()->ShowUI(Screen::HomeScreen);
}

TEST_F(ResultsScreenTest, TheButtonsFollowTheRaceAndPhase)
{
    for (const ButtonCase& c : kButtons) ExpectButtons(c, false);
}

TEST_F(ResultsScreenFirstStartTest, TheFirstTimeFlowOffersNoRestart)
{
    // Guards the premise: were the flow already over, the rows below would fail on Restart for a
    // reason that has nothing to do with the buttons.
    ASSERT_TRUE(screens().IsInFTUE());
    for (const ButtonCase& c : kButtons) ExpectButtons(c, true);
}

TEST_F(ResultsScreenTest, ShowingTheScreenTwiceSendsOneRaceCompleteEvent)
{
    int events = 0;
    // Counts only the event of a finished race, not quit early and completed. The counter is
    // captured by reference and outlives every call made in this test.
    app().neighbours.sendRaceAnalytics = [&](bool quitEarly, bool completed) {
        if (!quitEarly && completed) ++events;
    };
    results().Show(true);
    results().Show(true);
    // Gives a second event, if one were sent late, the time to arrive before the count is read.
    world.RunFrames(2);
    EXPECT_EQ(events, 1);
    // Hiding ends the showing, so the next Show(true) counts as a new one and brings the total to
    // 2. No frame runs in between: the event goes out within Show itself.
    results().Show(false);
    results().Show(true);
    EXPECT_EQ(events, 2);
}

TEST_F(ResultsScreenTest, NextFirstSortsTheTimeTrialInGroupsThenLoadsTheHeatRace)
{
    Launch(RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::TimeTrial);
    ASSERT_EQ(app().RaceWeekendResults.size(), 20u);
    // A copy rather than a reference, so the rows are compared with the order of the launch
    // whatever the screen does to the list.
    const std::vector<TimeTrialTimeData> drawn = app().RaceWeekendResults;
    ShowResults();

    // Unsorted: the field in its drawn order, the player first (no lap driven here: 0), every
    // computer driver with a time of the balance table, no places or groups yet.
    const std::string player = prefs().Prefs.Settings.PlayerName;
    EXPECT_EQ(Text(row(0).DriverNameText), player);
    EXPECT_EQ(Text(row(0).LapValue1Text), "0.000");
    for (int i = 1; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(row(i).DriverNameText), GameConstants::GetDriverData(drawn[i].DriverName)->RealName);
        EXPECT_EQ(Text(row(i).ResultIndexText), "-");
        EXPECT_GT(app().RaceWeekendResults[i].FastestLapTime, 0.0f);
    }
    // Index 20 is the twenty-first row, the one left over.
    EXPECT_FALSE(row(20).gameObject().activeSelf()) << "20 drivers in 21 rows";

    // The first press only sorts and redraws. The phase stays TimeTrial, as checked below, and no
    // race is loaded until the second press.
    results().OnNextRaceButtonClicked();
    world.RunFor(4.0f);
    EXPECT_TRUE(results().IsShowingSortedTimeTrialResults());
    EXPECT_EQ(Text(results().ResultsTitleText), "Final Standings");
    EXPECT_EQ(results().NextRaceButtonText->text, "Race");
    // A time of 0 sorts first; every other place is behind by its difference.
    EXPECT_EQ(app().PlayerTimeTrialPos(), 0);
    EXPECT_EQ(Text(row(0).DriverNameText), player);
    EXPECT_EQ(Text(row(0).LapValue2Text), "-");
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const TimeTrialTimeData& entry = app().RaceWeekendResults[i];
        EXPECT_EQ(Text(row(i).ResultIndexText), std::to_string(i + 1));
        EXPECT_EQ(Text(row(i).RaceWeekendGroupText), i % 2 == 0 ? "A" : "B");
        if (i > 0) {
            EXPECT_GE(entry.FastestLapTime, app().RaceWeekendResults[i - 1].FastestLapTime);
            // The gap is to the leader, and the leader's time is 0, so it equals the entry's own
            // time: a lap of 14.9 reads "+14.900". With a leader who had driven a lap, this
            // expectation would need the subtraction.
            EXPECT_EQ(Text(row(i).LapValue2Text), fmt::format("+{0:.3f}", entry.FastestLapTime));
        }
    }
    EXPECT_TRUE(app().CurrentRaceWeekendPhase == RaceWeekendPhase::TimeTrial);

    // The second press: the heat race of the player's group, 10 laps, the player on slot 0.
    results().OnNextRaceButtonClicked();
    EXPECT_FALSE(results().IsShowingSortedTimeTrialResults());
    EXPECT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::HeatRace);
    EXPECT_EQ(loader().laps, 10);
    // A group is ten of the twenty drivers, and the player is one of them.
    EXPECT_EQ(loader().numberOfAiCars, 9);
    EXPECT_EQ(loader().gridPosNumber, 0);
    // The player's place 0 puts him in the even group, so slot s is filled from place 2 * s: slot
    // 3 from place 6, slot 9 from place 18. Slot 0 is left out because it is the player's own.
    for (int slot = 1; slot <= 9; ++slot) EXPECT_EQ(loader().driversNames[slot], app().RaceWeekendResults[2 * slot].DriverName) << slot;
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::LoadingScreen);
}

TEST_F(ResultsScreenTest, RestartBeginsANewWeekendAfterTheMainRaceAndRestartsAnyOtherRace)
{
    // After the last phase of a weekend there is nothing to run again but the weekend itself, so
    // Restart goes back to the time trial: three laps, no computer cars and a field of twenty.
    Launch(RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::MainRace);
    ShowResults();
    results().OnRestartRaceButtonClicked();
    EXPECT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::TimeTrial);
    EXPECT_EQ(loader().laps, 3);
    EXPECT_EQ(loader().numberOfAiCars, 0);
    EXPECT_EQ(app().RaceWeekendResults.size(), 20u);
    // The new weekend's load is seen through before other races are launched over it.
    WaitForTrack();

    std::vector<std::string> events;
    // Installed after the weekend part, so only events of the two plain races are recorded.
    app().neighbours.sendCustomEvent = [&](const std::string& name) { events.push_back(name); };
    for (const auto& [mode, single] : {std::pair{RaceType::SinglePlayer, SingleRaceMode::Normal}, {RaceType::HotLaps, SingleRaceMode::Normal}}) {
        // The wait further down ends as soon as the list is not empty; an event left from the race
        // before would end it at once.
        events.clear();
        Launch(mode, single, RaceWeekendPhase::None);
        // Kept from the launch, to show that the restarted race has the same length.
        const int laps = loader().laps;
        ShowResults();
        results().OnRestartRaceButtonClicked();
        // Checked before any frame runs: the press itself swaps the screens, while the restart
        // event comes later.
        EXPECT_TRUE(screens().LoadingScreenUIInstance->IsShowing());
        EXPECT_FALSE(results().IsShowing());
        // The event is awaited before WaitForTrack, which would return at once on the finished
        // routine of the first launch.
        ASSERT_TRUE(world.RunUntil([&] { return !events.empty(); }, 600));
        EXPECT_EQ(events, std::vector<std::string>{"OnRaceRestart"});
        WaitForTrack();
        EXPECT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::None);
        EXPECT_EQ(loader().laps, laps);
    }
}

TEST_F(ResultsScreenTest, RetireLeavesTheWeekendForTheMenus)
{
    app().neighbours.playerCarExists = [] { return true; };
    Launch(RaceType::SinglePlayer, SingleRaceMode::RaceWeekend, RaceWeekendPhase::TimeTrial);
    ShowResults();
    // Puts the screen in its sorted state first, so the check that Retire clears that state has
    // something to clear.
    results().OnNextRaceButtonClicked();
    results().OnRetireButtonClicked();
    world.RunFrames(2);
    EXPECT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::None);
    EXPECT_FALSE(results().IsShowingSortedTimeTrialResults());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
}

TEST_F(ResultsScreenTest, ThePlayerFinishingBelowTheLastRowIsShownOnTheLastRow)
{
    Launch(RaceType::SinglePlayer, SingleRaceMode::Normal, RaceWeekendPhase::None);
    // A race order of its own on the stand-in track: the player eighth of eight, five rows.
    TavroStatistics& standings = HeldRaceOrder();
    const std::vector<std::string> names = GameConstants::GetDriverNamesForCarType(GameConstants::CarTypes::SuperLateModel);
    for (int i = 0; i < 8; ++i) {
        TavroCarControllerAI& car = engine::GameObject::Create(fmt::format("Car{0}", i)).AddComponent<TavroCarControllerAI>();
        // The first seven names go to cars 0 to 6 and the last car is the player's, known by the
        // name "Player" that isPlayerCar looks for.
        car.driverName = i == 7 ? "Player" : names[i];
        // Laps differ by 0.25 a place, so a time tells which car it came from: index 4 has 14.0 +
        // 4 * 0.25 = 15.0, the player at index 7 has 15.75.
        car.fastestLapTime = 14.0f + i * 0.25f;
        standings.OpponentsVar.emplace_back(&car);
    }
    app().neighbours.isPlayerCar = [](const TavroCarControllerAI& car) { return car.driverName == "Player"; };
    // Fewer rows than cars, which puts the player's eighth place out of reach of the ordinary
    // filling.
    results().EndOfRaceResultElements.resize(5);
    // The track shows the in-race screen shortly after its start; the finish comes later.
    world.RunFor(3.0f);
    ShowResults();

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Text(row(i).ResultIndexText), std::to_string(i + 1));
        EXPECT_EQ(Text(row(i).DriverNameText), GameConstants::GetDriverData(names[i])->RealName);
        EXPECT_FALSE(row(i).HighlightBg->enabled());
    }
    // The row shows the finishing place, 8, and not its own number in the list, 5. The driver
    // fifth in the race gives way to the player.
    EXPECT_EQ(Text(row(4).ResultIndexText), "8");
    EXPECT_EQ(Text(row(4).DriverNameText), prefs().Prefs.Settings.PlayerName);
    EXPECT_TRUE(row(4).HighlightBg->enabled());
    // The times of that row are the car's at that place.
    EXPECT_EQ(Text(row(4).LapValue2Text), "15.000");
    EXPECT_EQ(results().NextRaceButtonText->text, "End Race");
}

TEST_F(ResultsScreenTest, ACareerMainRaceShowsTheCupPointsThenTheCupRankingThenLeavesForTheCareer)
{
    struct Case {
        const char* name;
        CareerModeManager::CareerStatus status; // after the race's scoring
        const char* scene;                       // where the second Next leads
    };
    const Case cases[] = {
        {"series running", CareerModeManager::CareerStatus::InRaces, "Empty"},
        {"series won", CareerModeManager::CareerStatus::CompletedSeries, "EndOfCareer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CareerModeManager& career = *CareerModeManager::Instance();
        // Career data and cup are set up again for each case and before Launch, so the second case
        // does not build on the points of the first.
        career.ParseCareerPlayerData({});
        screens().CareerUIInstance->CurrentCareerCupTypeSelected = GameConstants::CarTypes::AMod;
        career.CurrentCareerCupDataInstance()->InitCup(GameConstants::CarTypes::AMod, GameConstants::CareerDifficultyLevel::Easy);
        Launch(RaceType::Career, SingleRaceMode::Normal, RaceWeekendPhase::MainRace);
        // The main race's order held still on the stand-in track: the cup's drivers, the player
        // second; scored as the player's finish scores it, over points held from earlier weekends.
        TavroStatistics& standings = HeldRaceOrder();
        const std::vector<std::string> drivers = career.GetDriverRefsForCurrentSeries();
        // Nineteen computer drivers and the player make the field of twenty built below.
        ASSERT_EQ(drivers.size(), 19u);
        std::vector<std::string> order;
        for (int i = 0; i < 20; ++i) {
            TavroCarControllerAI& car = engine::GameObject::Create(fmt::format("Car{0}", i)).AddComponent<TavroCarControllerAI>();
            // The player takes index 1 and the others close up around him: index 0 uses
            // drivers[0], index 2 uses drivers[1], index 19 uses drivers[18]. Each driver appears
            // once.
            car.driverName = i == 1 ? "Player" : drivers[i == 0 ? 0 : i - 1];
            standings.OpponentsVar.emplace_back(&car);
            // The cup scores by other names than the cars carry: the tag for the player and the
            // real name for the rest. The list must be in finishing order, since UpdateResults
            // gives points by place.
            order.push_back(i == 1 ? std::string(CareerCupData::PLAYER_TAG) : GameConstants::GetDriverData(car.driverName)->RealName);
        }
        app().neighbours.isPlayerCar = [](const TavroCarControllerAI& car) { return car.driverName == "Player"; };
        CareerCupData& cup = *career.CurrentCareerCupDataInstance();
        // The earlier points go in before the scoring, so second place's 18 makes 30 + 18 = 48.
        // The winner starts from nothing and holds 20.
        cup.CareerCupDriversAndScore[std::string(CareerCupData::PLAYER_TAG)] = 30;
        cup.UpdateResults(order);
        // Set after the scoring, so the case's own status is what the results screen finds.
        career.CurrentCareerStatus = c.status;
        world.RunFor(3.0f);
        ShowResults();

        EXPECT_TRUE(results().CareerRaceResultsContentHeader->activeSelf());
        EXPECT_EQ(Text(row(0).DriverNameText), order[0]);
        // This column already includes the race just run: 20 for the winner with +20 beside it, 48
        // for the player with +18.
        EXPECT_EQ(Text(row(0).PointsInPossessionText), "20");
        EXPECT_EQ(Text(row(0).PointsWonText), "+20");
        EXPECT_EQ(Text(row(1).DriverNameText), prefs().Prefs.Settings.PlayerName);
        EXPECT_EQ(Text(row(1).PointsInPossessionText), "48");
        EXPECT_EQ(Text(row(1).PointsWonText), "+18");
        EXPECT_EQ(Text(row(19).PointsWonText), "+0");
        EXPECT_EQ(results().NextRaceButtonText->text, "Next");

        // The first Next: the cup by points, the player leading on 48, then the winner.
        results().OnNextRaceButtonClicked();
        world.RunFor(4.0f);
        EXPECT_TRUE(results().IsShowingCareerResults());
        EXPECT_TRUE(results().CareerFinalResultsContentHeader->activeSelf());
        EXPECT_FALSE(results().CareerRaceResultsContentHeader->activeSelf());
        EXPECT_EQ(Text(row(0).ResultIndexText), "1");
        EXPECT_EQ(Text(row(0).DriverNameText), prefs().Prefs.Settings.PlayerName);
        EXPECT_EQ(Text(row(0).FinalTotalPointsText), "48");
        EXPECT_TRUE(row(0).HighlightBg->enabled());
        EXPECT_EQ(Text(row(1).DriverNameText), order[0]);
        EXPECT_EQ(Text(row(1).FinalTotalPointsText), "20");
        EXPECT_FALSE(row(20).gameObject().activeSelf()) << "20 participants in 21 rows";
        EXPECT_EQ(results().NextRaceButtonText->text, "End Race");
        // A won series starts again (at the level the win moved it to) once its ranking is shown.
        const int held = career.CurrentCareerCupDataInstance()->CareerCupDriversAndScore.at(std::string(CareerCupData::PLAYER_TAG));
        // The row still reads 48 in both cases, although the stored score of a won series is
        // already back at 0. The lookup uses at(), so the player's entry must still exist after
        // the series has started again.
        EXPECT_EQ(held, c.status == CareerModeManager::CareerStatus::CompletedSeries ? 0 : 48);

        results().OnNextRaceButtonClicked();
        // The scene change needs a few frames before the active scene's name can be read.
        world.RunFrames(3);
        EXPECT_FALSE(results().IsShowingCareerResults());
        EXPECT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::None);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), c.scene);
        if (c.status == CareerModeManager::CareerStatus::InRaces) {
            EXPECT_TRUE(screens().CareerUIInstance->IsShowing());
        }
        // Put back before the home screen is shown, so that a won series does not carry over into
        // what follows.
        career.CurrentCareerStatus = CareerModeManager::CareerStatus::InRaces;
        screens().ShowUI(Screen::HomeScreen);
    }
}

// Calls the six Show methods of a result row on one and the same row, and checks which columns are
// visible and in what order, the text colour, the highlight and the width of the name.
TEST_F(ResultsScreenTest, TheRowsLayOutSixWays)
{
    using Row = EndOfRaceResultElement;
    const engine::Color yellow = GameConstants::LIST_RESULTS_PLAYER_TEXT_COLOUR;
    const engine::Color grey = GameConstants::LIST_RESULTS_ALTERNATE_TEXT_COLOUR;
    const engine::Color white = GameConstants::LIST_RESULTS_DEFAULT_TEXT_COLOUR;
    struct Case {
        const char* name;
        std::function<void(Row&)> show;
        // These are names of the row's child objects, and their order counts: the multiplayer
        // layout expects StatusText ahead of the place.
        std::vector<std::string> shown; // the visible columns, left to right
        engine::Color colour;
        bool highlight;
        // The name gives up width as columns are added: 335 with three columns, 180 with four, 165
        // with five, 135 or 120 with six.
        float nameWidth;
    };
    // The colours alternate differently by layout. A single race has grey on odd places and white
    // on even ones; the other layouts here have white on odd and grey on even. The player's yellow
    // replaces either.
    const std::vector<Case> cases = {
        {"single race, odd place", [](Row& r) { r.ShowSingleRaceResult(false, "3", "Ann", "90.500", "14.900"); },
         {"ResultIndexText", "DriverNameText", "LapValue1Text", "LapValue2Text"}, grey, false, 180},
        {"single race, even place", [](Row& r) { r.ShowSingleRaceResult(false, "4", "Ann", "90.500", "14.900"); },
         {"ResultIndexText", "DriverNameText", "LapValue1Text", "LapValue2Text"}, white, false, 180},
        {"single race, the player", [](Row& r) { r.ShowSingleRaceResult(true, "3", "Me", "90.500", "14.900"); },
         {"ResultIndexText", "DriverNameText", "LapValue1Text", "LapValue2Text"}, yellow, true, 180},
        {"career race, odd place", [](Row& r) { r.ShowCareerRaceResult(false, "3", "Ann", "90.500", "14.900", "40", "+17"); },
         {"ResultIndexText", "DriverNameText", "LapValue1Text", "LapValue2Text", "PointsInPossessionText", "PointsWonText"}, white, false, 135},
        {"career standings, even place", [](Row& r) { r.ShowCareerStandingsResult("2", "Ann", "120", false); },
         {"ResultIndexText", "DriverNameText", "FinalTotalPointsText"}, grey, false, 335},
        {"time trial, group B", [](Row& r) { r.ShowTimeTrialResult(false, true, "2", "Ann", "14.900", "+0.300", "B"); },
         {"ResultIndexText", "DriverNameText", "LapValue1Text", "LapValue2Text", "RaceWeekendGroupText"}, grey, false, 165},
        {"main-race grid, group A", [](Row& r) { r.ShowMainRaceResult(false, false, "1", "Ann", "-", "-", "A"); },
         {"ResultIndexText", "DriverNameText", "LapValue1Text", "LapValue2Text", "RaceWeekendGroupText"}, white, false, 165},
        {"multiplayer, even place", [](Row& r) { r.ShowMultiplayerRaceResult(false, "2", "Ann", "90.5", "14.9", "Finished", "", "12", false); },
         {"StatusText", "ResultIndexText", "DriverNameText", "LapValue1Text", "LapValue2Text", "RankText"}, grey, false, 120},
    };
    // The list's rows live on the shown screen.
    results().MainBackgroundButton->gameObject().SetActive(true);
    Row& r = row(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hidden between lists: a row starts empty whatever it showed before.
        r.gameObject().SetActive(false);
        c.show(r);
        std::vector<std::string> shown;
        // Only direct children are looked at, each by its own flag, so the result does not depend
        // on whether the screen above is visible.
        for (engine::Transform* child : r.transform().children()) {
            if (child->gameObject().activeSelf()) shown.push_back(child->gameObject().name);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(r.DriverNameText->color, c.colour);
        EXPECT_EQ(r.ResultIndexText->color, c.colour);
        EXPECT_EQ(r.HighlightBg->enabled(), c.highlight);
        EXPECT_FLOAT_EQ(r.DriverNameText->GetComponent<ui::RectTransform>()->sizeDelta.x, c.nameWidth);
        // The row was switched off before the call, so the Show method itself has to switch it on.
        EXPECT_TRUE(r.gameObject().activeSelf());
    }
    // The career standings show the stored name on the player's row.
    r.gameObject().SetActive(false);
    r.ShowCareerStandingsResult("1", "(Player)", "160", true);
    EXPECT_EQ(r.DriverNameText->text, prefs().Prefs.Settings.PlayerName);
    EXPECT_EQ(r.DriverNameText->color, yellow);
    // A multiplayer row rebuilt while its rank is animated keeps the rank it shows.
    r.gameObject().SetActive(false);
    r.ShowMultiplayerRaceResult(false, "2", "Ann", "90.5", "14.9", "Finished", "", "12", false);
    // No hiding between these two calls, since a hidden row starts empty. The final true marks the
    // rank as being animated: the new rank 99 is passed over and 12 stays, while the lap time and
    // vote text do change.
    r.ShowMultiplayerRaceResult(false, "2", "Ann", "91.0", "15.0", "Finished", "Voted yes", "99", true);
    EXPECT_EQ(r.RankText->text, "12");
    EXPECT_EQ(r.LapValue1Text->text, "91.0");
    EXPECT_EQ(r.VoteStatusText->text, "Voted yes");
}

} // namespace
