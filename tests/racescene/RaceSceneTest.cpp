/*
 * Loads real tracks with a full field of cars and checks the layer between the race core and the
 * game: the part each car receives, lap tables, standings, cameras, autopilot, rankings and the
 * finish. RaceSceneTest registers the scenes and fills the settings, and RaceGlueTest adds a
 * recorded log and, on request, the application state. Most tests load a track, run two frames so
 * that the cars can start, and then call the game-side parts directly. The race gate
 * TavroStatistics::canRace is static and outlives a scene, so tests that change tracks watch it
 * closely.
 */
#include "foundation/DeviceServices.h"
#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/GameConstants.h"
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllInputRavel.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroManager.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"
#include "racescene/AIAPI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceScene.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "racescene/TrackManager.h"
#include "shell/ApplicationManager.h"

#include "platform/engine/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

class RaceSceneTest : public ::testing::Test {
protected:
    // Templates and scenes are registered first, because loading a track by name depends on both.
    // The settings are complete before a test calls Load.
    void SetUp() override
    {
        RegisterRaceCarTemplates();
        RegisterRaceScenes(ZORVEX_ASSETS_DIR);
        engine::GameObject& holder = engine::GameObject::Create("Settings");
        settings = &holder.AddComponent<TavroLevelLoadVariables>();
        // Keeps the settings alive across scene loads. Without it the pointer would dangle after
        // the first Load, and tests that load a second track would read freed memory.
        engine::DontDestroyOnLoad(holder);
        settings->selectedCar = "SuperLateModel";
        settings->CarsForRace = {"Cars/SuperLateModel", "Cars/SuperLateModelAI"};
        settings->initialPreviewOnRace = false;
        settings->laps = 5;
        settings->driverSettings = {DriversSettings{}};
        settings->playerName = "Player";
        settings->numberOfAiCars = 19;
        for (const std::string& name : GameConstants::GetDriverNamesForCarType(GameConstants::CarTypes::SuperLateModel)) {
            // Caps the list at 19 names, the number of computer cars, however long the roster is.
            if (settings->driversNames.size() < 19) settings->driversNames.push_back(name);
        }
    }

    // Runs no frames itself, so a test can look at the freshly spawned cars before their first
    // frame.
    void Load(const std::string& track)
    {
        settings->trackToRace = track;
        engine::SceneManager::LoadScene(track);
    }

    engine::TestWorld world;
    TavroLevelLoadVariables* settings = nullptr;
};

TEST_F(RaceSceneTest, EveryCarGetsItsGameSideComponentAndTheRosterName)
{
    Load("RichmondRaceway");
    world.RunFrames(2);
    TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance();
    ASSERT_NE(assistant, nullptr);
    ASSERT_NE(PlayerAPI::Instance(), nullptr);
    // The player's car is not in OtherPlayers: 19 computer cars there, 20 in the standings.
    EXPECT_EQ(assistant->OtherPlayers.size(), 19u);
    EXPECT_EQ(TrackManager::Instance()->StandingsCarCount(), 20);
    EXPECT_EQ(TavroStatistics::GetCurrentCar(), PlayerAPI::Instance()->CarControllerAiInstance.get())
        << "the player's car is the followed car";
    for (const auto& other : assistant->OtherPlayers) {
        // driverName is the roster key. The name shown on the object and in its short form comes
        // from the record's RealName.
        const auto driver = GameConstants::GetDriverData(std::string_view(other->CarControllerAiInstance->driverName));
        ASSERT_TRUE(driver.has_value()) << other->CarControllerAiInstance->driverName;
        EXPECT_EQ(other->gameObject().name, driver->RealName);
        EXPECT_EQ(other->ShortenedName(), AIAPI::ShortenName(driver->RealName));
    }
    // Gives the countdown time to run out, so the gate is open and positions have been handed out.
    world.RunFor(5.5f);
    EXPECT_TRUE(TavroStatistics::canRace);
    EXPECT_GT(PlayerAPI::Instance()->RacePosition(), 0) << "positions reach the player's car";
}

TEST_F(RaceSceneTest, LoadingASecondTrackLeavesNothingOfTheFirstBehind)
{
    settings->raceStartType = TavroLevelLoadVariables::RaceStartType::Rolling;
    Load("RichmondRaceway");
    // The cap holds until the race opens.
    for (const auto& car : TavroManager::instance()->OpponentsVar) {
        EXPECT_FLOAT_EQ(car->speedOverride, 10.0f) << "the rolling-start cap of this track";
    }
    world.RunFor(7.0f);
    ASSERT_TRUE(TavroStatistics::canRace);
    // A Ref turns false once its object is destroyed, so these two can be tested after the second
    // load, when a plain pointer would dangle.
    const engine::Ref<TavroStatistics> first(TavroStatistics::instance());
    const engine::Ref<TavroPlaceCars> firstPlacer(TavroPlaceCars::Instance());

    Load("ElbowsUp");
    // The gate was open on the first track. As a static it would stay open unless the new
    // standings closed it, and the new cars would drive off before their countdown.
    EXPECT_FALSE(TavroStatistics::canRace) << "the new standings close the gate";
    for (const auto& car : TavroManager::instance()->OpponentsVar) {
        ASSERT_TRUE(car);
        EXPECT_FLOAT_EQ(car->speedOverride, 7.5f) << "ElbowsUp's cap reaches the cars it spawns";
    }
    // The old objects are gone only once frames have run, so the two Refs are checked after this.
    world.RunFrames(2);
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstPlacer);
    ASSERT_NE(TavroPlaceCars::Instance(), nullptr);
    ASSERT_NE(TavroStatistics::instance(), nullptr);
    EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), 20u);
    EXPECT_EQ(TavroManager::instance()->OpponentsVar.size(), 20u);
    for (const auto& car : TavroManager::instance()->OpponentsVar) ASSERT_TRUE(car);
    // The waypoint list is static as well. An entry left over from the first track would be a dead
    // reference here.
    for (const auto& point : TavroWPManager::waypoints) EXPECT_TRUE(point);
    ASSERT_NE(PlayerAPI::Instance(), nullptr);
    EXPECT_EQ(TavroStatistics::GetCurrentCar(), PlayerAPI::Instance()->CarControllerAiInstance.get());
    EXPECT_EQ(TavroManagerKVDAssistant::Instance()->OtherPlayers.size(), 19u);
    EXPECT_EQ(TrackManager::Instance()->StandingsCarCount(), 20);
}

TEST_F(RaceSceneTest, AComputerCarsLapTableTakesTheLapValuesOfAFiveLapRace)
{
    Load("RichmondRaceway");
    world.RunFrames(2);
    // Each lap value arrives with the lap just completed as the race record's last lap time.
    const auto complete = [](AIAPI& car, int value, float lapTime) {
        car.CarControllerAiInstance->_elapsedTime = lapTime;
        car.OnLapComplete(value);
    };
    AIAPI& car = *TavroManagerKVDAssistant::Instance()->OtherPlayers.front();
    // The value names the lap now beginning, so 2 stores lap 1. A five-lap race has no value 6:
    // the last lap repeats 5, and that second 5 stores lap 5.
    const std::pair<int, float> race[] = {{2, 30.0f}, {3, 31.0f}, {4, 32.0f}, {5, 33.0f}, {5, 34.0f}};
    for (const auto& [value, lapTime] : race) {
        // Checked ahead of each value, so the first 5 must not count as the finish; only the
        // second one may.
        EXPECT_FALSE(car.CarControllerAiInstance->HasFinishedRace()) << "before the value " << value;
        complete(car, value, lapTime);
    }
    EXPECT_EQ(car.LapTimes(), (std::map<int, float>{{1, 30.0f}, {2, 31.0f}, {3, 32.0f}, {4, 33.0f}, {5, 34.0f}}));
    EXPECT_TRUE(car.CarControllerAiInstance->HasFinishedRace());
    // Laps 1 to 3 add up to 30 + 31 + 32 = 93. Laps 4 and 5 add 33 + 34 and bring the sum to 160.
    EXPECT_FLOAT_EQ(car.GetTimeUntilLap(3), 93.0f);
    EXPECT_FLOAT_EQ(car.GetTimeUntilLap(5), 160.0f);

    // A lap value that skips one leaves a gap, which the sum passes over.
    AIAPI& other = *TavroManagerKVDAssistant::Instance()->OtherPlayers.back();
    complete(other, 2, 40.0f);
    complete(other, 4, 42.0f);
    EXPECT_EQ(other.LapTimes(), (std::map<int, float>{{1, 40.0f}, {3, 42.0f}}));
    // Lap 2 is missing, so the sum is 40 + 42 = 82. The lap number is a limit on the keys, not a
    // count of entries.
    EXPECT_FLOAT_EQ(other.GetTimeUntilLap(3), 82.0f);
    EXPECT_FLOAT_EQ(other.GetTimeUntilLap(0), 0.0f);
    EXPECT_FALSE(other.CarControllerAiInstance->HasFinishedRace());
}

TEST(AIAPINames, AreShortenedToAnInitialAndTheNextTwoParts)
{
    // The first part becomes an initial and at most two more follow, so "Vere" is dropped. A name
    // of one part is left as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"Ann Lee", "A. Lee"}, {"Ann Mary de Vere", "A. Mary de"}, {"Bob", "Bob"}, {"AI Driver", "A. Driver"}, {"", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(AIAPI::ShortenName(name), expected) << name;
}

} // namespace

namespace {

// A loaded track whose cars carry their game-side parts, with the log recorded and, when a
// test needs the race mode, the application state of the boot scene.
class RaceGlueTest : public RaceSceneTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, so messages logged while it sets up are not recorded.
        RaceSceneTest::SetUp();
        engine::Log::SetHandler([this](engine::LogType type, const std::string& text) { log.emplace_back(type, text); });
    }
    // The handler captures this fixture. Left in place, it would write into a destroyed list as
    // soon as a later test logged something.
    void TearDown() override { engine::Log::SetHandler({}); }

    // Call it before Load when the cars need the race mode. The object survives scene loads, so
    // one call serves several tracks.
    void StartApplication(GameConstants::RaceType mode)
    {
        engine::GameObject& object = engine::GameObject::Create("Application");
        engine::DontDestroyOnLoad(object);
        object.AddComponent<PlayerPreferencesManager>();
        // Switched off before the manager is added, so that TavroLoader is set by the time the
        // manager is activated. The race mode is assigned after activation, so nothing done at
        // start-up can overwrite it.
        object.SetActive(false);
        auto& application = object.AddComponent<ApplicationManager>();
        application.TavroLoader = settings;
        object.SetActive(true);
        application.CurrentRaceMode = mode;
    }
    // Matches a whole message, so the text has to be exact down to trailing spaces.
    bool Logged(const std::string& text) const
    {
        return std::any_of(log.begin(), log.end(), [&text](const auto& line) { return line.second == text; });
    }
    // For messages that end in a changing value, such as a time.
    int CountStartingWith(const std::string& text) const
    {
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&text](const auto& line) { return line.second.starts_with(text); }));
    }

    std::vector<std::pair<engine::LogType, std::string>> log;
};

} // namespace

TEST_F(RaceGlueTest, ThePlayersLapTableTakesTheLapValuesOfAFiveLapRaceAndListsTheLastLaps)
{
    Load("RichmondRaceway");
    world.RunFrames(2);
    PlayerAPI& player = *PlayerAPI::Instance();
    // Same order of values as for a computer car: the repeated 5 stores the fifth lap.
    const std::pair<int, float> race[] = {{2, 30.0f}, {3, 29.0f}, {4, 31.0f}, {5, 28.0f}, {5, 29.5f}};
    std::vector<int> currentLaps;
    for (const auto& [value, lapTime] : race) {
        player.CarControllerAiInstance->_elapsedTime = lapTime;
        player.OnLapComplete(value);
        currentLaps.push_back(player.CurrentLap());
    }
    // The current lap follows the lap just stored: value 2 gives 1, and the second 5 gives 5.
    EXPECT_EQ(currentLaps, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(player.LapTimes(), (std::map<int, float>{{1, 30.0f}, {2, 29.0f}, {3, 31.0f}, {4, 28.0f}, {5, 29.5f}}));
    // The last laps keep their own numbers as keys and are not counted again from 1. Asking for
    // more than exist returns the whole table.
    EXPECT_EQ(player.GetLastLaps(2), (std::map<int, float>{{4, 28.0f}, {5, 29.5f}}));
    EXPECT_EQ(player.GetLastLaps(9).size(), 5u);
    // Lap 3 minus lap 2: 31 - 29 = 2. Lap 1 has nothing before it and gives 0.
    EXPECT_FLOAT_EQ(player.CalculateLapDeltaFromPreviousLap(3), 2.0f);
    EXPECT_FLOAT_EQ(player.CalculateLapDeltaFromPreviousLap(1), 0.0f);
    // A lap value of 1 (no lap completed yet) records nothing.
    player.OnLapComplete(1);
    EXPECT_EQ(player.LapTimes().size(), 5u);
}

TEST_F(RaceGlueTest, TheSortedLapTableFollowsLapsInHotLapsAndTimesOtherwise)
{
    // Laps 2 and 3 share the time 29, which settles the tie: laps of equal time stay in lap order.
    struct Case {
        GameConstants::RaceType mode;
        std::vector<std::pair<int, float>> sorted;
    } const cases[] = {
        {GameConstants::RaceType::HotLaps, {{1, 30.0f}, {2, 29.0f}, {3, 29.0f}, {4, 28.0f}}},
        {GameConstants::RaceType::SinglePlayer, {{4, 28.0f}, {2, 29.0f}, {3, 29.0f}, {1, 30.0f}}},
        {GameConstants::RaceType::Career, {{4, 28.0f}, {2, 29.0f}, {3, 29.0f}, {1, 30.0f}}},
    };
    StartApplication(GameConstants::RaceType::HotLaps);
    Load("RichmondRaceway");
    world.RunFrames(2);
    PlayerAPI& player = *PlayerAPI::Instance();
    // Four laps of a race of five. This 5 comes only once, so it stores lap 4 and the race is not
    // finished.
    for (const auto& [value, lapTime] : {std::pair{2, 30.0f}, {3, 29.0f}, {4, 29.0f}, {5, 28.0f}}) {
        player.CarControllerAiInstance->_elapsedTime = lapTime;
        player.OnLapComplete(value);
    }
    for (const Case& c : cases) {
        // Sorting reads the mode at the moment of the call, so the same laps can be sorted again
        // under another mode without a new race.
        ApplicationManager::Instance()->CurrentRaceMode = c.mode;
        player.SortLapTimes();
        EXPECT_EQ(player.SortedLapTimes, c.sorted) << zorvex::EnumName(c.mode);
    }
}

TEST_F(RaceGlueTest, TheAutopilotHandsTheCarToTheComputerAndBack)
{
    Load("RichmondRaceway");
    world.RunFrames(2);
    PlayerAPI& player = *PlayerAPI::Instance();
    TavroCarControllInputRavel& adapter = *player.CarControllerAiInstance->TavroCarControllInputRavelInstance;
    // Starts with the handover to the computer, goes back, then hands over again, so leftovers of
    // the first switch would show in the third pass.
    for (const bool autopilot : {true, false, true}) {
        SCOPED_TRACE(autopilot);
        player.SetAutoPilot(autopilot);
        // The switch moves two pairs together. The human's hub flag and the race gate are on
        // without the autopilot; the adapter is on with it, and the standard input is then off, so
        // just one of the two feeds the vehicle.
        EXPECT_EQ(player.CarControllerAiInstance->GetCarInputs()->carPilot, !autopilot);
        EXPECT_EQ(TavroStatistics::canRace, !autopilot);
        EXPECT_EQ(adapter.enabled(), autopilot);
        EXPECT_EQ(adapter.VehicleStandardInputInstance->enabled(), !autopilot);
        EXPECT_TRUE(Logged(fmt::format("CarPilot {0}. Ravel: {1}. CanRace? {2}. ", !autopilot, autopilot, !autopilot)));
    }
}

TEST_F(RaceGlueTest, AStoredCameraTheCarLacksFallsBackToTheFirstMountAndTheButtonCyclesOnFromThere)
{
    Load("RichmondRaceway");
    world.RunFrames(2);
    PlayerAPI& player = *PlayerAPI::Instance();
    const auto& mounts = player.TavroCameraPositions();
    // Stepping from the first mount to the next needs at least two.
    ASSERT_GE(mounts.size(), 2u);
    EXPECT_EQ(player.ChangeCamera("Roof"), mounts[0]->gameObject().name);
    EXPECT_TRUE(Logged("Camera Roof not found. Returning first one in list: " + mounts[0]->gameObject().name + "."));
    EXPECT_TRUE(mounts[0]->gameObject().activeSelf());
    // Without a name the call steps on from the current mount. The fallback has just made mount 0
    // current, so mount 1 follows, and mount 0 is switched off.
    EXPECT_EQ(player.ChangeCamera(""), mounts[1]->gameObject().name);
    EXPECT_FALSE(mounts[0]->gameObject().activeSelf());
    EXPECT_EQ(player.ChangeCamera("Interior"), "Interior");
    // A mount is found by the name of its object, here a child of the car, and becomes the current
    // camera.
    EXPECT_EQ(player.GetCurrentCamera(), player.transform().Find("Interior")->gameObject().GetComponent<TavroCameraPosition>());
}

TEST_F(RaceGlueTest, AMultiplayerRaceOfFourOrMoreCarsIsRanked)
{
    struct Case {
        int computerCars;
        GameConstants::RaceType mode;
        // Two computer cars and the player make 3 and are too few; three make 4. The first flag
        // follows the number of cars alone, so it holds in a single player race too. The value
        // taken at the start also asks for the multiplayer mode.
        bool ranked, rankedAtTheStart;
    } const cases[] = {
        {2, GameConstants::RaceType::MultiPlayer, false, false},
        {3, GameConstants::RaceType::MultiPlayer, true, true},
        {3, GameConstants::RaceType::SinglePlayer, true, false},
    };
    StartApplication(GameConstants::RaceType::MultiPlayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.computerCars);
        ApplicationManager::Instance()->CurrentRaceMode = c.mode;
        // The count and the names change together, and both before Load, because the field is
        // built from them.
        settings->numberOfAiCars = c.computerCars;
        settings->driversNames.resize(static_cast<std::size_t>(c.computerCars));
        Load("RichmondRaceway");
        world.RunFrames(2);
        PlayerAPI& player = *PlayerAPI::Instance();
        ASSERT_EQ(TrackManager::Instance()->StandingsCarCount(), c.computerCars + 1);
        EXPECT_EQ(player.IsInRankedMPRace(), c.ranked);
        ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 60 * 10));
        world.RunFrame(); // the cars start in the frame after the standings open the race
        EXPECT_EQ(player.IsCurrentRaceMpRanked(), c.rankedAtTheStart);
    }
}

TEST_F(RaceGlueTest, TheCountdownStampsTheStartAndShowsTheControlsOnItsFirstValueOnly)
{
    Load("RichmondRaceway");
    ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 60 * 10));
    world.RunFor(1.5f); // the trailing -1
    // The countdown passes through several values, so a count of exactly one shows that neither
    // step is repeated. The start is stamped once and the trailing -1 does not stamp it again.
    EXPECT_EQ(CountStartingWith("Setting race start time to: "), 1);
    EXPECT_EQ(CountStartingWith("Showing controls now."), 1);
}

TEST_F(RaceGlueTest, EveryCreatedCarGetsItsPartAndComputerCarsTheirRosterNameOrAIDriver)
{
    Load("RichmondRaceway");
    world.RunFrames(2);
    TavroManagerKVDAssistant& assistant = *TavroManagerKVDAssistant::Instance();
    struct Case {
        bool isPlayer;
        std::string driverName;
        std::string objectName, shortName; // for a computer car
    } const cases[] = {
        {false, "Zorvex_SuperLate", "", ""},
        {false, "Nobody_AtAll", "AI Driver", "A. Driver"},
        {true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driverName);
        // These cars are made by hand and handed to OnCarCreated, on top of the 20 the track has
        // already spawned.
        engine::GameObject& car = engine::Instantiate("Cars/SuperLateModelAI");
        // Set before the call, because the name lookup goes by driverName.
        car.GetComponent<TavroCarControllerAI>()->driverName = c.driverName;
        const std::size_t before = assistant.OtherPlayers.size();
        assistant.OnCarCreated(car, c.isPlayer);
        EXPECT_EQ(car.GetComponent<PlayerAPI>() != nullptr, c.isPlayer);
        // Stops the test on a mismatch, since the part is dereferenced further down.
        ASSERT_EQ(car.GetComponent<AIAPI>() != nullptr, !c.isPlayer);
        // Only a computer car joins OtherPlayers; the player's car leaves the list as it was.
        EXPECT_EQ(assistant.OtherPlayers.size(), before + (c.isPlayer ? 0 : 1));
        if (c.isPlayer) continue;
        EXPECT_EQ(assistant.OtherPlayers.back().get(), car.GetComponent<AIAPI>());
        const auto driver = GameConstants::GetDriverData(std::string_view(c.driverName));
        const std::string name = driver ? driver->RealName : c.objectName;
        EXPECT_EQ(car.name, name);
        // The short name follows at the race start for a car without a roster record.
        if (driver) {
            EXPECT_EQ(car.GetComponent<AIAPI>()->ShortenedName(), AIAPI::ShortenName(name));
        }
    }
    ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 60 * 10));
    // The track fills indexes 0 to 18 and the loop adds 19 and 20. Index 20 is therefore the car
    // without a roster record, whose short name is now made from "AI Driver".
    EXPECT_EQ(assistant.OtherPlayers[20]->ShortenedName(), "A. Driver");
}

TEST_F(RaceGlueTest, APlayerWhoLeavesBeforeFinishingLosesTheLatestCarOfThatNickname)
{
    Load("RichmondRaceway");
    world.RunFrames(2);
    TavroManagerKVDAssistant& assistant = *TavroManagerKVDAssistant::Instance();
    // The Refs follow the cars themselves, so they stay valid as evidence when the list shrinks
    // and its indexes shift.
    const engine::Ref<AIAPI> first = assistant.OtherPlayers[3];
    const engine::Ref<AIAPI> later = assistant.OtherPlayers[7];
    // Two cars share the nickname, which makes the choice visible: the later entry in the list has
    // to go.
    first->CarControllerAiInstance->driverName = "Sam";
    later->CarControllerAiInstance->driverName = "Sam";
    struct Case {
        std::string nickName;
        std::map<std::string, std::string> properties;
        std::size_t carsLeft;
        std::string warning;
    } const cases[] = {
        {"Nobody", {}, 19, ""},
        {"Sam", {{"TRT", "61.5"}, {"FLT", "12.25"}}, 19,
         "Player Sam left room after finishing race in 61.5 with a fastest lap of 12.25. "},
        {"Sam", {{"TRT", "61.5"}}, 18, "Player Sam left room. Removing from active drivers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nickName + " " + std::to_string(c.properties.size()));
        // Emptied for each case, so a warning from the case before cannot satisfy this one.
        log.clear();
        assistant.OnOtherPlayerLeftRoom(c.nickName, c.properties);
        // The car is destroyed by the time this frame has run, so the Refs below show the final
        // state.
        world.RunFrame();
        EXPECT_EQ(assistant.OtherPlayers.size(), c.carsLeft);
        if (!c.warning.empty()) {
            EXPECT_TRUE(Logged(c.warning));
        }
    }
    EXPECT_TRUE(first);
    EXPECT_FALSE(later) << "the car is removed from the race and destroyed";
    // The standings had 20 cars with the player, and they lose the same car as the list.
    EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), 19u);
}

namespace {

// Stands in for the online layer's advertising and review managers: records what the race
// asks of them, with the race gate at that moment.
class DeviceServicesProbe : public engine::MonoBehaviour,
                            public RaceAdvertisingPeriod,
                            public RaceAdvertisingCamera,
                            public StoreRatingPrompt {
public:
    // One list for the three interfaces, so the order of calls across them is recorded as well.
    std::vector<std::string> calls;
    bool HasAdsToServe() const override { return false; }
    void SetStartSession() override { calls.push_back("SetStartSession"); }
    // The gate is written into the entry at the moment of the call, because it may have changed by
    // the time the test compares the list.
    void SetEndSession() override { calls.push_back(fmt::format("SetEndSession canRace={0}", TavroStatistics::canRace)); }
    void SetCamera(render::Camera& camera) override { calls.push_back("SetCamera " + camera.gameObject().name); }
    void ShowRateApp(bool force) override { calls.push_back(fmt::format("ShowRateApp {0} canRace={1}", force, TavroStatistics::canRace)); }
};

} // namespace

TEST_F(RaceGlueTest, TheTrackHandsItsCameraOnAndTheFinishOffersTheReviewThenEndsTheAdvertisingPeriod)
{
    StartApplication(GameConstants::RaceType::SinglePlayer);
    // Created before the track is loaded, so that it is already there when the track hands over
    // its camera, and kept alive across the load.
    engine::GameObject& services = engine::GameObject::Create("DeviceServices");
    engine::DontDestroyOnLoad(services);
    DeviceServicesProbe& probe = services.AddComponent<DeviceServicesProbe>();
    Load("RichmondRaceway");
    world.RunFrames(2);
    const render::Camera* camera = TrackManager::Instance()->TavroCarCameraInstance->_cameraRef.get();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(world.RunUntil([] { return TavroStatistics::canRace; }, 60 * 10));
    // The finish is called directly, without any lap driven. Comparing the whole list below also
    // rules out extra calls, such as a started session. The gate goes from true to false between
    // the last two entries, as it does when SetAutoPilot switches the computer on.
    PlayerAPI::Instance()->OnRaceEnded();
    // The review is offered while the player still drives; the period ends after the car went
    // to the computer driver.
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"SetCamera " + camera->gameObject().name, "ShowRateApp false canRace=true",
                                                     "SetEndSession canRace=false"}));
}
