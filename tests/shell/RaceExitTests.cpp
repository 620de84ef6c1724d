/*
 * Takes the application state through launching a track, leaving it, restarting it and carrying a
 * race weekend from phase to phase. A launch only begins the load, so tests that need the track
 * step frames until its scene is active. An exit is followed by at least one frame before the
 * active scene, the frame rate and the current screen are read. A restart unpauses and swaps the
 * screens within the call, and only the scenes follow later. Outside services are lambdas, some of
 * which capture a test's locals by reference, so changing a local changes the answer.
 */
#include "ShellFixture.h"

#include "race/TavroCarControllerAI.h"
#include "shell/AudioManager.h"

using Screen = UIManager::UIScreen;
using GameConstants::RaceType;
using GameConstants::RaceWeekendPhase;

class RaceExit : public ShellTest {
protected:
    // A hot-laps race on the stored track, run until its scene is active.
    void StartHotLaps()
    {
        prefs().SetRaceMode(RaceType::HotLaps);
        screens().ShowUI(Screen::RaceSetup);
        app().LoadSceneToStartRace();
        ASSERT_TRUE(world.RunUntil([] { return engine::SceneManager::activeSceneName() == "CushinPushin"; }, 600));
    }
};

TEST_F(RaceExit, TheLoadingScreenHoldsTheTrackForItsMinimumTimeThenTracksRunAtSixty)
{
    prefs().SetRaceMode(RaceType::HotLaps);
    float launched = engine::Time::time();
    app().LoadSceneToStartRace();
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    world.RunFrames(3);
    // By the third frame the load is as far as it gets without activation, and it stays at 0.9
    // until the minimum time has passed.
    EXPECT_FLOAT_EQ(app().SceneLoadingRoutine->progress(), 0.9f);
    ASSERT_TRUE(world.RunUntil([] { return engine::SceneManager::activeSceneName() == "CushinPushin"; }, 600));
    EXPECT_NEAR(engine::Time::time() - launched, 4.5f, 0.1f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // The screens persist over the track.
    EXPECT_TRUE(screens().LoadingScreenUIInstance->IsShowing());
}

TEST_F(RaceExit, LeavingForTheMenusLoadsEmptyUnderTheRaceSetup)
{
    StartHotLaps();
    int cleanups = 0;
    app().neighbours.cleanupNameTags = [&] { ++cleanups; };
    AudioManager::Instance()->PlayMusic(false);
    // Only the third flag is set, which brings up the race setup; with all four false, as further
    // down, the same scene loads but the screen is left alone.
    app().ExitRace(false, false, true, false);
    world.RunFrame();
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::RaceSetup);
    EXPECT_TRUE(AudioManager::Instance()->IsMusicPlaying());
    EXPECT_EQ(cleanups, 1);
    // The held load stays referred to until the next launch.
    EXPECT_TRUE(app().SceneLoadingRoutine.has_value());

    // No flag: music and scene only, the screen stays.
    StartHotLaps();
    screens().ShowUI(Screen::InGame);
    app().ExitRace(false, false, false, false);
    world.RunFrame();
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
    EXPECT_TRUE(screens().InGameScreenUIInstance->IsShowing());
}

TEST_F(RaceExit, AFinishedCupShowsTheEndOfCupSceneInsteadOfTheMenus)
{
    StartHotLaps();
    // The track was loaded as hot laps; the mode is switched afterwards because only the exit has
    // to see a career race.
    app().CurrentRaceMode = RaceType::Career;
    // This status decides the way out: false leads to the end-of-cup scene, which keeps the
    // track's 60 frames a second, and true, below, to Empty with the career map.
    app().neighbours.careerStatusInRaces = [] { return false; };
    app().ExitRace(false, false, false, true);
    world.RunFrame();
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "EndOfCareer");
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);

    StartHotLaps();
    app().CurrentRaceMode = RaceType::Career;
    app().neighbours.careerStatusInRaces = [] { return true; };
    app().ExitRace(false, false, false, true);
    world.RunFrame();
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::CareerScreen);
    EXPECT_EQ(screens().CareerUIInstance->CurrentUIMode, CareerScreen::CareerUIMode::CareerMap);
}

TEST_F(RaceExit, ARaceLeftIdleForMoreThanAThousandSecondsEndsWithTheIdleWarning)
{
    // The menus' scene stands in for the track: the player's car is what makes it a race.
    bool playerCar = true;
    app().neighbours.playerCarExists = [&] { return playerCar; };
    app().CurrentRaceWeekendPhase = RaceWeekendPhase::TimeTrial;
    screens().ShowUI(Screen::InGame);
    // Frames of a whole second for the long wait, without mixing a quarter hour of sound.
    AudioManager::Instance()->SetEnabled(false);
    engine::Application::SetTargetFrameRate(1);
    // The maximum delta time caps what one frame can count for, so it has to rise as the frame
    // rate falls; the equal fixed step keeps physics to one step a frame.
    engine::Time::SetMaximumDeltaTime(1.0f);
    engine::Time::SetFixedDeltaTime(1.0f);
    // Steps of one second land on 1000 here; stopping at 999.5 leaves room for rounding.
    world.RunUntil([&] { return app().IdleTime() >= 999.5f; }, 1100);
    // At exactly 1000 the race still stands, so the limit has to be exceeded, which the next frame
    // does.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Bootstrap");
    EXPECT_FLOAT_EQ(app().IdleTime(), 1000.0f);
    world.RunFrames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
    EXPECT_TRUE(screens().GenericWarningUIInstance->IsShowing());
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::None);
    EXPECT_EQ(app().CurrentRaceWeekendPhase, RaceWeekendPhase::None);
    // A timer left running would read over 1000, so this shows it was reset.
    EXPECT_LT(app().IdleTime(), 1.0f);

    // In the menus there is no player car and the timer stays at zero.
    playerCar = false;
    world.RunFor(5.0f);
    EXPECT_EQ(app().IdleTime(), 0.0f);
}

TEST_F(RaceExit, ARestartGoesThroughEmptyAndLoadsTheSameRaceAgain)
{
    prefs().Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::Normal;
    prefs().SetRaceMode(RaceType::SinglePlayer);
    prefs().SetAIQuantity(3);
    app().LoadSceneToStartRace();
    ASSERT_TRUE(world.RunUntil([] { return engine::SceneManager::activeSceneName() == "CushinPushin"; }, 600));
    // A copy, like the history below, so the restart can't change what it is compared with.
    std::vector<std::string> names = app().TavroLoader->driversNames;
    std::vector<std::string> events;
    app().neighbours.sendCustomEvent = [&](const std::string& name) { events.push_back(name); };
    screens().ShowUI(Screen::EndOfRace);
    auto history = screens().NavigationHistory();
    app().SetIsPaused(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    app().RestartGame();
    EXPECT_FALSE(app().IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(screens().EndOfRaceUIInstance->IsShowing());
    EXPECT_TRUE(screens().LoadingScreenUIInstance->IsShowing());
    EXPECT_EQ(screens().NavigationHistory(), history);
    world.RunFrame();
    // Empty has to be seen before the wait below: the old track has the same name as the new one,
    // so a wait on the name alone could end at once.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
    ASSERT_TRUE(world.RunUntil([] { return engine::SceneManager::activeSceneName() == "CushinPushin"; }, 600));
    EXPECT_EQ(app().TavroLoader->driversNames, names);
    EXPECT_EQ(events, std::vector<std::string>{"OnRaceRestart"});
}

TEST_F(RaceExit, AWholeRaceWeekendCarriesTheHeatFinishIntoTheMainGrid)
{
    prefs().Prefs.Settings.LastSingleRaceMode = GameConstants::SingleRaceMode::RaceWeekend;
    prefs().SetRaceMode(RaceType::SinglePlayer);
    app().CurrentRaceWeekendPhase = RaceWeekendPhase::TimeTrial;
    app().LoadSceneToStartRace();
    auto& field = app().RaceWeekendResults;
    // The other laps run 21, 22, 23 and so on, so five of them beat 25.5 and the sort puts the
    // player at index 5.
    for (size_t i = 0; i < field.size(); ++i) field[i].FastestLapTime = 20.0f + static_cast<float>(i);
    field[0].FastestLapTime = 25.5f; // the player sixth: place 5, odd parity
    app().SortDriversByFastestLap();
    ASSERT_EQ(app().PlayerTimeTrialPos(), 5);

    app().CurrentRaceWeekendPhase = RaceWeekendPhase::HeatRace;
    app().LoadSceneToStartRace();
    // The heat takes the odd places 1, 3, 5 and so on, so the player at 5 starts third, at 5 / 2 =
    // 2.
    ASSERT_EQ(app().TavroLoader->gridPosNumber, 2);

    // The heat's cars in finishing order: the player first, then the computer drivers by slot.
    std::vector<TavroCarControllerAI*> heat;
    engine::GameObject& playerCar = engine::GameObject::Create("PlayerCar");
    heat.push_back(&playerCar.AddComponent<TavroCarControllerAI>());
    heat.back()->SetDriverName(prefs().Prefs.Settings.PlayerName);
    for (const AICarsDrivers& driver : app().TavroLoader->carsDrivers) {
        heat.push_back(&engine::GameObject::Create(driver.driverName).AddComponent<TavroCarControllerAI>());
        heat.back()->SetDriverName(driver.driverName);
    }
    // The names are copied before the update, because field refers to the live results that it
    // rewrites.
    std::vector<std::string> beforeEven;
    for (size_t i = 0; i < field.size(); i += 2) beforeEven.push_back(field[i].DriverName);
    app().neighbours.raceStandings = [&] { return heat; };
    app().neighbours.isPlayerCar = [&](const TavroCarControllerAI& car) { return &car.gameObject() == &playerCar; };
    app().UpdateMainRaceStandings();
    EXPECT_EQ(app().PlayerMainRaceGridPos(), 1);
    // Finisher i goes to place 2i + 1, the winner to 1 and the runner-up to 3, while the even
    // places keep their drivers.
    for (size_t i = 0; i < heat.size(); ++i) EXPECT_EQ(field[2 * i + 1].DriverName, heat[i]->GetDriverName());
    for (size_t i = 0; i < beforeEven.size(); ++i) EXPECT_EQ(field[2 * i].DriverName, beforeEven[i]);

    app().CurrentRaceWeekendPhase = RaceWeekendPhase::MainRace;
    app().LoadSceneToStartRace();
    EXPECT_EQ(app().TavroLoader->gridPosNumber, 1);
    const auto& grid = app().TavroLoader->carsDrivers;
    // Twenty places less the player's leave 19, and place 1 is skipped: entries 0, 1 and 2 stand
    // at places 0, 2 and 3.
    ASSERT_EQ(grid.size(), 19u);
    EXPECT_EQ(grid[0].gridPosNumber, 0);
    EXPECT_EQ(grid[0].driverName, beforeEven[0]); // the fastest of the other half on pole
    EXPECT_EQ(grid[2].gridPosNumber, 3);
    EXPECT_EQ(grid[2].driverName, heat[1]->GetDriverName()); // the heat's runner-up fourth

    // Without the player among them: the error and the last index.
    heat.erase(heat.begin());
    // One car out and one in keeps the heat at ten, so the last index is 9.
    heat.push_back(&engine::GameObject::Create("Extra").AddComponent<TavroCarControllerAI>());
    log.clear();
    EXPECT_EQ(app().GetPlayerFinishPosition(heat), 9);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Player not found in list."));
}

TEST_F(RaceExit, SmallServicesOfTheApplicationState)
{
    for (auto [seconds, dots] : std::vector<std::pair<float, std::string>>{{0.4f, ""}, {1.0f, "."}, {2.0f, ".."}, {3.9f, "..."}}) {
        // Only whole seconds count, so 3.9 gives three dots and 0.4 none.
        app().SetElapsedTimeEllipses(seconds);
        EXPECT_EQ(app().GetEllipse(), dots) << seconds;
    }
    app().P4CLText = "4567";
    EXPECT_EQ(app().AppVersion(), "V 1.0.0_4567_L");
    // A default name has to match from its start: the same text after Mr is not one.
    prefs().Prefs.Settings.PlayerName = "Player12345";
    EXPECT_TRUE(app().IsDefaultName());
    prefs().Prefs.Settings.PlayerName = "MrPlayer12345";
    EXPECT_FALSE(app().IsDefaultName());
    app().CurrentRaceMode = RaceType::MultiPlayer;
    app().SetIsPaused(true);
    // In multiplayer a pause leaves time running, unlike the single-player race above, where it
    // stops.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}
