/*
 * Checks how the starting grid is filled from the race settings, and how cars join and leave
 * afterwards. One settings object outlives all scene loads. A test edits it and calls Load, which
 * builds a track scene whose placer creates the cars and writes clamped values back into the same
 * settings. Cars are then listed in three places that have to agree: the manager, the standings
 * and each car's own list of opponents. Because the settings persist, a test that loads several
 * times has to set again whatever an earlier load changed.
 */
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroManager.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"
#include "race/TrackFile.h"
#include "race/TrackScene.h"

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// A track scene with the race engine's own parts (no game glue): standings, placer, camera.
class TavroPlaceCarsTest : public ::testing::Test {
protected:
    // The log handler goes in first, so that messages from the setup are caught as well. The
    // values describe a full standing start: one player car and 19 computer cars.
    void SetUp() override
    {
        engine::Log::SetHandler([this](engine::LogType type, const std::string& message) {
            if (type == engine::LogType::Warning) warnings.push_back(message);
            if (type == engine::LogType::Error) errors.push_back(message);
        });
        RegisterRaceCarTemplates();
        engine::GameObject& holder = engine::GameObject::Create("Settings");
        settings = &holder.AddComponent<TavroLevelLoadVariables>();
        // Keeps the settings through each scene load, so the pointer held by the fixture stays
        // usable when a test loads more than once.
        engine::DontDestroyOnLoad(holder);
        settings->selectedCar = "SuperLateModel";
        settings->trackToRace = "RichmondRaceway";
        // The player's template comes first and the computer-driven one second.
        settings->CarsForRace = {"Cars/SuperLateModel", "Cars/SuperLateModelAI"};
        settings->initialPreviewOnRace = false;
        settings->raceStartType = TavroLevelLoadVariables::RaceStartType::Standing;
        settings->laps = 3;
        settings->driverSettings = {DriversSettings{}};
        SetComputerCars(19);
    }
    // The handler writes into this fixture and the multiplayer hook is static, so neither may stay
    // behind after the test.
    void TearDown() override
    {
        engine::Log::SetHandler({});
        TavroPlaceCars::InMultiplayerRace = nullptr;
    }

    // Gives as many names as cars, because the placer creates no more computer cars than there are
    // names. A test that wants the two to differ changes the names afterwards.
    void SetComputerCars(int count)
    {
        settings->numberOfAiCars = count;
        settings->driversNames.clear();
        for (int k = 0; k < count; ++k) settings->driversNames.push_back("Driver " + std::to_string(k));
    }

    // Builds the scene afresh under the same name on each call. The cars already stand on the grid
    // when this returns, so tests read them without running a frame. The returned placer belongs
    // to that scene and must not be used after the next Load.
    TavroPlaceCars& Load(const std::string& track = "RichmondRaceway")
    {
        const auto file = TrackFilePath(ZORVEX_ASSETS_DIR, track);
        // The path is captured by value, because the registered builder is kept after this
        // function has returned.
        engine::SceneManager::RegisterScene("GridTest", [file](engine::Scene&) {
            BuildTrackScene(file, {[](const TrackData&, TrackSceneObjects& objects) {
                auto& standings = engine::GameObject::Create("TavroStatistics").AddComponent<TavroStatistics>();
                auto& placer = engine::GameObject::Create("TavroPlaceCars").AddComponent<TavroPlaceCars>();
                auto& camera = engine::GameObject::Create("TavroCarCamera").AddComponent<TavroCarCamera>();
                standings.carCameraScript = &camera;
                // The placer gets its grid, manager and standings by hand here, while the scene is
                // still being built, since it places the cars during the load.
                placer.GridPositions = objects.gridPositions;
                placer.TavroManagerRef = objects.manager;
                placer.TavroWPManagerRef = objects.manager->waypointsManager;
                placer.TavroStatisticsRef = &standings;
            }});
        });
        engine::SceneManager::LoadScene("GridTest");
        return *TavroPlaceCars::Instance();
    }

    // Returns a copy of the list, so a test can go on looping while cars are added or removed. The
    // pointers themselves do not keep a car alive.
    static std::vector<TavroCarControllerAI*> Cars()
    {
        std::vector<TavroCarControllerAI*> cars;
        for (const auto& car : TavroManager::instance()->OpponentsVar) cars.push_back(car.get());
        return cars;
    }

    // Compares addresses only, so it may also be asked about a car that has already been
    // destroyed.
    static bool Lists(const TavroCarControllerAI& holder, const TavroCarControllerAI* car)
    {
        return std::find(holder.OpponentsVar.begin(), holder.OpponentsVar.end(), car) != holder.OpponentsVar.end();
    }

    engine::TestWorld world;
    TavroLevelLoadVariables* settings = nullptr;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

// One configuration and the result expected from it. The expected cars include the player, except
// in a demonstration, where the computer drives every car.
struct ClampCase {
    int computerCars;
    int names;
    bool demo;
    std::size_t expectedCars;
    int expectedComputerCars; // the configuration after the clamps
};

TEST_F(TavroPlaceCarsTest, TheCarCountIsClampedToTheGridTheNamesAndTheCarsWanted)
{
    // RichmondRaceway has 21 grid slots.
    const ClampCase cases[] = {
        {19, 19, false, 20, 19}, {30, 30, false, 21, 20}, {30, 30, true, 21, 21}, {20, 20, false, 21, 20},
        {5, 19, false, 6, 5},    {5, 0, false, 1, 0},     {0, 0, false, 1, 0},
    };
    // The smallest limit wins. With 30 wanted on 21 slots there are 21 cars: the player and 20
    // others, or 21 computer cars in a demonstration. Five wanted with 19 names gives 6 cars, and
    // five wanted without names leaves the player alone.
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.computerCars);
        SetComputerCars(c.computerCars);
        // Done after SetComputerCars, which would otherwise refill the names to match the car
        // count.
        settings->driversNames.resize(static_cast<std::size_t>(c.names));
        settings->AIcarDemo = c.demo;
        Load();
        EXPECT_EQ(Cars().size(), c.expectedCars);
        EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), c.expectedCars);
        EXPECT_EQ(settings->numberOfAiCars, c.expectedComputerCars);
        world.RunFrame();
    }
    // The text behind the check is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Only the row with five cars and no names produces this text; a wish of 0 cars would be
    // worded with another number.
    EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                           [](const std::string& w) { return w.starts_with("You are trying to spawn 5AI cars"); }),
              warnings.end());
}

TEST_F(TavroPlaceCarsTest, ConfigurationFaultsAreLoggedInTheirOwnWords)
{
    struct Case {
        const char* name;
        // Applied to settings that have just been reset, so each case changes one thing only.
        std::function<void(TavroLevelLoadVariables&)> configure;
        bool withGrid;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"computer cars without names", [](TavroLevelLoadVariables& s) { s.driversNames.clear(); }, true,
         "You are trying to spawn 19AI cars, but the drivers names list is empty, no car would be spawned if the drivers "
         "names list is empty"},
        {"a scene without grid slots", [](TavroLevelLoadVariables&) {}, false,
         "Tha maximum cars is equal to 0, this means that either there is no Grid positions setup or if the pits stop is "
         "active, there is not enough pits stops defined for all the cars"},
        {"drivers who would not move",
         [](TavroLevelLoadVariables& s) {
             s.driverSettings.front().CorneringSpeedFactorMin = 0.0f;
             s.driverSettings.front().CorneringSpeedFactorMax = 0.0f;
         },
         true,
         "The cornering speed factor on the AI settings is 0, this makes the AI cars to not move, please use a higher value "
         "that zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have emptied the names, lowered the car count or zeroed the driver
        // settings, so all three are put back first.
        SetComputerCars(19);
        settings->driverSettings = {DriversSettings{}};
        c.configure(*settings);
        // Cleared after the configuration is changed, so that a message from an earlier case
        // cannot satisfy this one.
        warnings.clear();
        if (c.withGrid) {
            Load();
        } else {
            // A placer by itself, with no grid given to it. The warning is looked for before a
            // frame has run, so it has to be logged as soon as the component is added.
            engine::GameObject::Create("TavroPlaceCars").AddComponent<TavroPlaceCars>();
        }
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end());
        world.RunFrame();
    }
}

TEST_F(TavroPlaceCarsTest, AFixedGridPutsThePlayerOnItsSlotAndASlotOutOfRangeOnPole)
{
    settings->randomGrid = false;
    settings->randomGridAI = false;
    settings->assignCarsToAIDrivers = true;
    // Pairs of the slot asked for and the slot expected. 19 and 3 are taken as they are, while 42
    // is outside the grid and becomes slot 0.
    for (const auto& [wanted, expected] : std::vector<std::pair<int, int>>{{19, 19}, {3, 3}, {42, 0}}) {
        SCOPED_TRACE(wanted);
        settings->gridPosNumber = wanted;
        settings->carsDrivers.clear();
        for (int k = 0, slot = 0; k < 19; ++k, ++slot) {
            // Hands the 19 drivers the slots the player does not use. For a player on 3 they get
            // 0, 1, 2 and then 4 to 19; for 19 they get 0 to 18. For 42 the player ends up on 0,
            // so the next line starts the drivers at 1.
            if (slot == std::clamp(wanted, 0, 19) && wanted < 20) ++slot;
            if (wanted >= 20 && slot == 0) ++slot;
            AICarsDrivers driver;
            driver.car = "SuperLateModelAI";
            driver.driverName = "Driver" + std::to_string(k);
            driver.randomCarNumber = true;
            driver.gridPosNumber = slot;
            settings->carsDrivers.push_back(driver);
        }
        Load();
        const auto cars = Cars();
        ASSERT_EQ(cars.size(), 20u);
        EXPECT_TRUE(cars[0]->isPlayer);
        EXPECT_EQ(cars[0]->myGridPosition, expected);
        // The corrected slot is also written back into the settings.
        EXPECT_EQ(settings->gridPosNumber, expected);
        std::set<int> slots;
        for (const TavroCarControllerAI* car : cars) slots.insert(car->myGridPosition);
        // Twenty cars on twenty different slots means that no two share one.
        EXPECT_EQ(slots.size(), 20u);
        world.RunFrame();
    }
}

TEST_F(TavroPlaceCarsTest, ARandomGridFillsEverySlotOnceAndEveryCarHasItsOwnNumber)
{
    Load();
    std::set<int> slots;
    std::set<std::string> numbers;
    for (const TavroCarControllerAI* car : Cars()) {
        slots.insert(car->myGridPosition);
        numbers.insert(car->carNumber);
        const int number = std::stoi(car->carNumber);
        EXPECT_GE(number, 0);
        EXPECT_LE(number, 100);
        // The list of grid transforms is shifted by one against the slot numbers: the car on slot
        // 0 stands at entry 1.
        const engine::Transform& slot = *TavroPlaceCars::Instance()->GridPositions[car->myGridPosition + 1];
        // Measured straight after the load, before physics has had a frame in which to move the
        // cars.
        EXPECT_LT((car->transform().position() - slot.position()).magnitude(), 0.01f);
    }
    // With 20 cars and 20 slots in the set, each slot is used exactly once. The same reasoning
    // makes 20 different numbers one for each car.
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(numbers.size(), 20u);
}

TEST_F(TavroPlaceCarsTest, ANarrowNumberRangeIsWidenedAndFixedNumbersAreNotDrawn)
{
    // A range of 10 to 12 cannot give 20 cars a number each, so the placer has to go beyond it.
    settings->carNumberMin = 10;
    settings->carNumberMax = 12;
    settings->assignCarsToAIDrivers = true;
    for (int k = 0; k < 19; ++k) {
        AICarsDrivers driver;
        driver.car = "SuperLateModelAI";
        // Only the first driver keeps the fixed number 11. The others carry the same text, but
        // their random flag makes the placer ignore it and draw one.
        driver.randomCarNumber = k != 0;
        driver.carNumber = "11";
        settings->carsDrivers.push_back(driver);
    }
    Load();
    std::set<std::string> numbers;
    for (const TavroCarControllerAI* car : Cars()) numbers.insert(car->carNumber);
    EXPECT_EQ(numbers.size(), 20u);
    const auto cars = Cars();
    // 11 lies inside the configured range, so this also shows that a fixed number is kept out of
    // the draw.
    EXPECT_EQ(std::count_if(cars.begin(), cars.end(), [](auto* car) { return car->carNumber == "11"; }), 1);
}

TEST_F(TavroPlaceCarsTest, BadConfigurationsAreRefusedOrClampedWithoutACrash)
{
    // Three configurations are loaded in turn on the same settings. Without driver settings the
    // grid is still filled. An unknown car template leaves the manager and standings empty and
    // logs an error naming it. A race of no laps is accepted as it is. Frames are run after each
    // load to show that the scene also keeps going.
    settings->driverSettings.clear();
    Load();
    EXPECT_EQ(Cars().size(), 20u) << "the cars keep their default driving";
    EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                           [](const std::string& w) { return w.find("no driver settings") != std::string::npos; }),
              warnings.end());
    world.RunFrames(5);

    // Emptied so that the first error read below comes from the load with the unknown template.
    errors.clear();
    settings->driverSettings = {DriversSettings{}};
    settings->CarsForRace = {"Cars/NoSuchCar"};
    Load();
    EXPECT_TRUE(Cars().empty());
    EXPECT_TRUE(TavroStatistics::instance()->OpponentsVar.empty());
    // Has to stop the test when nothing was logged, because the next line reads the first entry.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("Cars/NoSuchCar"), std::string::npos);
    world.RunFrames(5);

    settings->CarsForRace = {"Cars/SuperLateModel", "Cars/SuperLateModelAI"};
    settings->laps = 0;
    Load();
    EXPECT_EQ(TavroStatistics::totalLaps, 0);
    // The finish is set while the race runs and not by the load, so a few frames have to pass
    // first.
    world.RunFrames(10);
    for (const TavroCarControllerAI* car : Cars()) EXPECT_TRUE(car->_endRace) << "a race of no laps is over at once";
}

TEST_F(TavroPlaceCarsTest, ACarJoiningARunningRaceTakesTheRaceStartTimeAndEveryList)
{
    SetComputerCars(4);
    TavroPlaceCars& placer = Load();
    // Six seconds are enough for the start procedure to open the race, which the next check
    // confirms before a car joins.
    world.RunFor(6.0f);
    ASSERT_TRUE(TavroStatistics::canRace);

    TavroCarControllerAI* joined = placer.AddNewAICar("Cars/SuperLateModelAI", engine::Color::white, "Late", nullptr);
    ASSERT_NE(joined, nullptr);
    // The newcomer takes the start time of the race and not the moment it joined, so its total
    // time is measured from the same point as everyone else's.
    EXPECT_FLOAT_EQ(joined->raceStartTime, TavroStatistics::raceStartTime);
    EXPECT_FLOAT_EQ(joined->GetStartTime(), TavroStatistics::raceStartTime);
    EXPECT_EQ(joined->driverName, "Late");
    // The player and four computer cars make five, and the newcomer is the sixth.
    EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), 6u);
    for (const TavroCarControllerAI* car : Cars()) {
        if (car != joined) {
            EXPECT_TRUE(Lists(*car, joined));
        }
    }
    EXPECT_FALSE(placer.RegisterNewCar(nullptr, true));
    // A car that is already listed is still reported as registered. The counts below show that the
    // call added nothing.
    EXPECT_TRUE(placer.RegisterNewCar(joined, false));
    EXPECT_EQ(Cars().size(), 6u) << "registering a listed car twice adds it nowhere again";
    EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), 6u);
}

// The removal is called from inside another car's event, while that event is still being raised.
// The lists have to be right afterwards, and the object itself is given some frames to go away.
TEST_F(TavroPlaceCarsTest, RemovingACarInsideALapEventLeavesConsistentLists)
{
    SetComputerCars(4);
    TavroPlaceCars& placer = Load();
    world.RunFor(6.0f);
    std::vector<TavroCarControllerAI*> cars = Cars();
    TavroCarControllerAI* leaving = cars[2];
    // The reference turns empty once the car is destroyed. The plain pointer does not, and after
    // the removal it serves only for comparing addresses.
    engine::Ref<TavroCarControllerAI> leavingRef(leaving);
    // Read beforehand, because the car can no longer be asked for its slot once it is gone.
    const auto slot = static_cast<std::size_t>(leaving->myGridPosition);
    bool removed = false;
    cars[0]->onLapCompleted.Add([&] { removed = placer.RemoveCar(leaving); });
    cars[0]->TriggerOnLapCompleted();
    EXPECT_TRUE(removed);

    world.RunFrames(3);
    EXPECT_FALSE(leavingRef) << "the car object is destroyed";
    ASSERT_EQ(Cars().size(), 4u);
    EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), 4u);
    for (const TavroCarControllerAI* car : Cars()) {
        // A list that kept an entry for the destroyed car would give a null pointer here.
        ASSERT_NE(car, nullptr);
        EXPECT_FALSE(Lists(*car, leaving));
    }
    EXPECT_FALSE(placer.usedGridPosition[slot]) << "its grid slot is free";
}

TEST_F(TavroPlaceCarsTest, RemovingTheOnlyCarOrOneNoOtherCarListsStillRemovesIt)
{
    // Without computer cars the player stands alone, so no other car's list mentions it. The
    // removal must not depend on finding it in one.
    SetComputerCars(0);
    TavroPlaceCars& placer = Load();
    world.RunFrames(2);
    TavroCarControllerAI* only = Cars().front();
    engine::Ref<TavroCarControllerAI> ref(only);
    // Kept before the removal, so that the slot can be checked after the car has been destroyed.
    const int slot = only->myGridPosition;
    EXPECT_TRUE(placer.RemoveCar(only));
    world.RunFrame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Cars().empty());
    EXPECT_FALSE(placer.usedGridPosition[static_cast<std::size_t>(slot)]);
    // A null car is refused with false, and there is nothing left to remove at this point.
    EXPECT_FALSE(placer.RemoveCar(nullptr));
}

TEST_F(TavroPlaceCarsTest, AnOnlineRaceLeavesTheGridToThePlayersOwnCars)
{
    // Each player's own car joins through the registry; a demonstration puts the computer at its
    // wheel, as on a single race's grid.
    TavroPlaceCars::InMultiplayerRace = [] { return true; };
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demonstration" : "player at the wheel");
        settings->AIcarDemo = demo;
        SetComputerCars(0);
        int created = 0;
        // The event is static while the counter lives for one pass of the loop, so the listener is
        // removed as soon as the load is over.
        const auto listener = TavroPlaceCars::OnCarCreated.Add([&created](engine::GameObject&, bool) { ++created; });
        TavroPlaceCars& placer = Load();
        TavroPlaceCars::OnCarCreated.Remove(listener);
        EXPECT_EQ(created, 0);
        EXPECT_TRUE(Cars().empty());
        EXPECT_TRUE(TavroStatistics::instance()->OpponentsVar.empty());

        const engine::Transform& slot = *placer.GridPositions[3];
        // The test creates the car itself, as the placer leaves the grid empty in an online race,
        // and then hands it over to be listed.
        auto& own = *engine::Instantiate("Cars/SuperLateModel", slot.position(), slot.rotation()).GetComponent<TavroCarControllerAI>();
        placer.AddNewPlayerCar(own, TavroOtherPlayers{}, "Jo");
        // In a demonstration the same car counts as a computer car: neither the player flag nor
        // the pilot flag of its inputs is set.
        EXPECT_EQ(own.isPlayer, !demo);
        EXPECT_EQ(own.GetCarInputs()->carPilot, !demo);
        EXPECT_EQ(Cars(), std::vector<TavroCarControllerAI*>{&own});
        ASSERT_EQ(TavroStatistics::instance()->OpponentsVar.size(), 1u);
        world.RunFrame();
    }
}

} // namespace
