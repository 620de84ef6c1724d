/*
 * Checks how the race settings record is found, how long it lives and what it holds by default.
 * Instance() answers with the first record created for as long as that one exists, and afterwards
 * with another that is still there. A record normally goes with its scene; clearing its destroy
 * flag lets it live on through the next load. Each test has its own world, so no record from one
 * test is found by the next.
 */
#include "race/TavroLevelLoadVariables.h"

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

TEST(TavroLevelLoadVariables, FirstRecordStaysRegistered)
{
    engine::TestWorld world;
    EXPECT_EQ(TavroLevelLoadVariables::Instance(), nullptr);
    auto& first = GameObject::Create("Loader").AddComponent<TavroLevelLoadVariables>();
    auto& second = GameObject::Create("Loader2").AddComponent<TavroLevelLoadVariables>();
    EXPECT_EQ(TavroLevelLoadVariables::Instance(), &first);
    // The destroyed object is given a frame to go away before the next lookup.
    engine::Destroy(first.gameObject());
    world.RunFrame();
    // Once the first is gone the next lookup finds the other.
    EXPECT_EQ(TavroLevelLoadVariables::Instance(), &second);
}

TEST(TavroLevelLoadVariables, OnlyARecordWithDestroyOffSurvivesSceneLoads)
{
    engine::TestWorld world;
    engine::SceneManager::RegisterScene("Boot", [](engine::Scene&) {
        // The flag is cleared after AddComponent has returned, so it must still be honoured when
        // set that late and not only at creation.
        GameObject::Create("Kept").AddComponent<TavroLevelLoadVariables>().destroy = false;
        auto& dropped = GameObject::Create("Dropped").AddComponent<TavroLevelLoadVariables>();
        dropped.laps = 7;
    });
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Boot");
    // The second scene is empty, so whatever is found afterwards was carried over from the first.
    engine::SceneManager::LoadScene("Empty");
    world.RunFrame();
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_EQ(GameObject::Find("Dropped"), nullptr);
}

TEST(TavroLevelLoadVariables, DefaultsOfTheRecordAndItsParts)
{
    engine::TestWorld world;
    const auto& record = GameObject::Create("Loader").AddComponent<TavroLevelLoadVariables>();
    EXPECT_EQ(record.raceStartType, TavroLevelLoadVariables::RaceStartType::Rolling);
    EXPECT_EQ(record.raceModes, TavroManager::RaceModes::Circuit);
    EXPECT_FLOAT_EQ(record.lapCounterWidth, 50.0f);
    EXPECT_FLOAT_EQ(record.rollingStartSpeedRestriction, 20.0f);
    EXPECT_TRUE(record.driverSettings.empty());
    // Control keys are optional on the record and start unset. The defaults checked next belong to
    // a separately built set of controls.
    EXPECT_FALSE(record.controlAsigments.has_value());
    const TavroControlAsigment controls;
    EXPECT_EQ(controls.throttleKey, 273);
    EXPECT_EQ(controls.handbrakeButton, "Jump");
    EXPECT_FALSE(controls.useCarInputControls);
    const AICarsDrivers driver;
    EXPECT_EQ(driver.carColor, engine::Color::white);
    EXPECT_FLOAT_EQ(driver.driverSettings.CorneringSpeedFactorMin, 1.5f);
}

} // namespace
