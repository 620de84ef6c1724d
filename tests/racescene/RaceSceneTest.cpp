#include "foundation/DriverRoster.h"
#include "foundation/GameConstants.h"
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

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RaceSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterRaceCarTemplates();
        RegisterRaceScenes(ZORVEX_ASSETS_DIR);
        engine::GameObject& holder = engine::GameObject::Create("Settings");
        settings = &holder.AddComponent<TavroLevelLoadVariables>();
        engine::DontDestroyOnLoad(holder);
        settings->selectedCar = "SuperLateModel";
        settings->CarsForRace = {"Cars/SuperLateModel", "Cars/SuperLateModelAI"};
        settings->initialPreviewOnRace = false;
        settings->laps = 5;
        settings->driverSettings = {DriversSettings{}};
        settings->playerName = "Player";
        settings->numberOfAiCars = 19;
        for (const std::string& name : GameConstants::GetDriverNamesForCarType(GameConstants::CarTypes::SuperLateModel)) {
            if (settings->driversNames.size() < 19) settings->driversNames.push_back(name);
        }
    }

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
    EXPECT_EQ(assistant->OtherPlayers.size(), 19u);
    EXPECT_EQ(TrackManager::Instance()->StandingsCarCount(), 20);
    EXPECT_EQ(TavroStatistics::GetCurrentCar(), PlayerAPI::Instance()->CarControllerAiInstance.get())
        << "the player's car is the followed car";
    for (const auto& other : assistant->OtherPlayers) {
        const auto driver = GameConstants::GetDriverData(std::string_view(other->CarControllerAiInstance->driverName));
        ASSERT_TRUE(driver.has_value()) << other->CarControllerAiInstance->driverName;
        EXPECT_EQ(other->gameObject().name, driver->RealName);
        EXPECT_EQ(other->ShortenedName(), AIAPI::ShortenName(driver->RealName));
    }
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
    const engine::Ref<TavroStatistics> first(TavroStatistics::instance());
    const engine::Ref<TavroPlaceCars> firstPlacer(TavroPlaceCars::Instance());

    Load("ElbowsUp");
    EXPECT_FALSE(TavroStatistics::canRace) << "the new standings close the gate";
    for (const auto& car : TavroManager::instance()->OpponentsVar) {
        ASSERT_TRUE(car);
        EXPECT_FLOAT_EQ(car->speedOverride, 7.5f) << "ElbowsUp's cap reaches the cars it spawns";
    }
    world.RunFrames(2);
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstPlacer);
    ASSERT_NE(TavroPlaceCars::Instance(), nullptr);
    ASSERT_NE(TavroStatistics::instance(), nullptr);
    EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), 20u);
    EXPECT_EQ(TavroManager::instance()->OpponentsVar.size(), 20u);
    for (const auto& car : TavroManager::instance()->OpponentsVar) ASSERT_TRUE(car);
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
    AIAPI& car = *TavroManagerKVDAssistant::Instance()->OtherPlayers.front();
    for (int value : {2, 3, 4, 5, 5}) car.OnLapComplete(value);
    EXPECT_EQ(car.LapTimes().size(), 5u);
    EXPECT_TRUE(car.LapTimes().contains(1));
    EXPECT_TRUE(car.LapTimes().contains(5));
    EXPECT_TRUE(car.CarControllerAiInstance->HasFinishedRace());

    AIAPI& other = *TavroManagerKVDAssistant::Instance()->OtherPlayers.back();
    other.OnLapComplete(2);
    other.OnLapComplete(4);
    EXPECT_FLOAT_EQ(other.GetTimeUntilLap(3), other.LapTimes().at(1) + other.LapTimes().at(3));
    EXPECT_FLOAT_EQ(other.GetTimeUntilLap(0), 0.0f);
}

TEST(AIAPINames, AreShortenedToAnInitialAndTheNextTwoParts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ann Lee", "A. Lee"}, {"Ann Mary de Vere", "A. Mary de"}, {"Bob", "Bob"}, {"AI Driver", "A. Driver"}, {"", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(AIAPI::ShortenName(name), expected) << name;
}

} // namespace
