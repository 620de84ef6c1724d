// A race launched from the menus on a first start (an empty data folder), driven by scripts
// the way a player reaches it, then looked at in the loaded track scene.
#include "app/SceneList.h"
#include "tests/app/ScriptText.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/TuningTables.h"
#include "platform/engine/TestWorld.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "shell/UIManager.h"

#include <gtest/gtest.h>

namespace {

using apptest::RunScriptText;

TEST(MenuRace, ASingleRaceOfBModOpponentsRacesTheirClassFromTheirSlotsWithTheTracksTuning)
{
    engine::TestWorld world;
    app::RegisterScenes();
    engine::SceneManager::LoadScene(app::FirstScene);
    std::string out;
    ASSERT_EQ(RunScriptText(world, "home", "wait-screen HomeScreen 20\n", out), 0) << out;
    // What the first-time flow and the race set-up screens will do: the flow removes itself
    // at its end, and the set-up stores the player's choices.
    UIManager& screens = *UIManager::Instance();
    ASSERT_TRUE(screens.IsInFTUE());
    engine::Destroy(screens.FtueUiInstance()->gameObject());
    world.RunFrame();
    ASSERT_EQ(RunScriptText(world, "to-setup",
                            "click UIManager/ScreensCanvas/HomeScreenUI/Background/SingleRaceButton\n"
                            "expect-screen RaceSetup\n",
                            out),
              0)
        << out;
    PlayerPreferencesManager& prefs = *PlayerPreferencesManager::Instance();
    prefs.SetSingleRaceMode(GameConstants::SingleRaceMode::Normal);
    prefs.SetPreferredCar(GameConstants::CarTypes::BMod);
    prefs.SetLastPlayedTrack(GameConstants::Tracks::Floodplains);
    constexpr int opponents = 7;
    prefs.SetAIQuantity(opponents);

    ASSERT_EQ(RunScriptText(world, "launch", "launch\nwait-scene Floodplains 10\n", out), 0) << out;

    TavroStatistics* standings = TavroStatistics::instance();
    ASSERT_NE(standings, nullptr);
    ASSERT_EQ(standings->OpponentsVar.size(), static_cast<std::size_t>(opponents + 1));
    std::vector<bool> slotTaken(opponents + 1, false);
    for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
        SCOPED_TRACE(car->driverName);
        auto* vehicle = car->GetComponent<vehiclephysics::VehicleController>();
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->tuning.name, "BMod");
        ASSERT_GE(car->myGridPosition, 0);
        ASSERT_LE(car->myGridPosition, opponents);
        EXPECT_FALSE(slotTaken[car->myGridPosition]) << "slot " << car->myGridPosition;
        slotTaken[car->myGridPosition] = true;
        // Each car stands on its own slot of the grid, as the scene starts.
        const engine::Transform& slot = *TavroPlaceCars::Instance()->GridPositions[car->myGridPosition + 1];
        EXPECT_LT((car->transform().position() - slot.position()).magnitude(), 1.0f);
    }
    ASSERT_EQ(RunScriptText(world, "race", "wait-screen InGame 5\n", out), 0) << out;
    PlayerAPI* player = PlayerAPI::Instance();
    ASSERT_NE(player, nullptr);
    // Behind the whole field, on the last slot.
    EXPECT_EQ(player->CarControllerAiInstance->myGridPosition, opponents);
    EXPECT_FLOAT_EQ(player->VechicleControllerInstance->tireFrictionBalance, 0.478f);
    EXPECT_FLOAT_EQ(GameConstants::MIN_LAP_TIME(), 12.9f);
    for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
        EXPECT_FLOAT_EQ(car->respawnOutOfLimitMaxDistance, 12.0f) << car->driverName;
    }
}

} // namespace
