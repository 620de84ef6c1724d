/*
 * Loads whole track scenes in a test world and probes them with raycasts, taking the expected
 * values from the same track files. RegisterTrackScenes has to come before LoadScene, and at least
 * one frame runs before the scene's objects are looked up. The fixture collects error messages, so
 * a test can demand none or exactly one. A scene whose file cannot be read shows as a null
 * TavroManager plus one logged error.
 */
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroManager.h"
#include "race/TavroWPManager.h"
#include "race/TrackFile.h"
#include "race/TrackScene.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

namespace {

class TrackSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages of other types are dropped, so warnings do not fail a test that demands an
        // empty list.
        engine::Log::SetHandler([this](engine::LogType type, const std::string& m) {
            if (type == engine::LogType::Error) errors.push_back(m);
        });
    }
    // The handler holds a pointer to this fixture and must go before the members do: errors is
    // declared after world, so it is destroyed first, and a message logged while the world shuts
    // down would reach a dead vector.
    void TearDown() override { engine::Log::SetHandler({}); }

    engine::TestWorld world;
    std::vector<std::string> errors;
};

TEST_F(TrackSceneTest, EveryTrackSceneCarriesItsDescriptionGridAndColliders)
{
    int stepsRun = 0;
    // The step is called while a scene is built, with the parsed track and the objects made so
    // far; it counts its calls to prove that it ran for each load.
    RegisterTrackScenes(ZORVEX_ASSETS_DIR, {[&](const TrackData& track, TrackSceneObjects& objects) {
        ++stepsRun;
        // The built list has one entry more than the file has slots: 20 slots give 21 entries.
        EXPECT_EQ(objects.gridPositions.size(), track.gridSlots.size() + 1);
        EXPECT_FALSE(objects.colliders.cornerWalls.empty());
        EXPECT_FALSE(objects.colliders.fullTrackWalls.empty());
    }});
    for (const char* name : {"ElbowsUp", "KentuckyLakeSpeedway"}) {
        SCOPED_TRACE(name);
        engine::SceneManager::LoadScene(name);
        world.RunFrames(2);
        const TrackData track = *ReadTrackFile(TrackFilePath(ZORVEX_ASSETS_DIR, name)).track;
        ASSERT_NE(TavroManager::instance(), nullptr);
        // The waypoints are static, so the second track must replace those of the first; appending
        // would give the sum of both sizes.
        EXPECT_EQ(TavroWPManager::waypoints.size(), track.racingLine.size());
        for (const auto* name : {"RacingLine", "trackLimitRight", "trackLimitLeft", "PitLine_Track", "TavroWPManager"}) {
            EXPECT_NE(engine::GameObject::Find(std::string("TavroManager/") + name), nullptr) << name;
        }

        // Each grid slot stands on the surface.
        for (std::size_t k = 0; k < track.gridSlots.size(); ++k) {
            engine::RaycastHit hit;
            const engine::Vector3 slot = track.gridSlots[k].position;
            // The ray starts 2 m above the slot, so a hit at distance 2 puts the surface exactly
            // at slot height.
            ASSERT_TRUE(engine::Physics::Raycast(slot + engine::Vector3(0, 2, 0), engine::Vector3::down, hit, 5.0f));
            // Flat triangles over a surface whose banking changes (and, on one track, a crest
            // rising through the bank's ramp): a few centimetres at most.
            EXPECT_NEAR(hit.distance, 2.0f, 0.08f) << "slot " << k;
        }
        // Sliding across the (banked) track to the outside meets the outer wall.
        const engine::Vector3 across =
            (track.trackLimitRight[0].position - track.trackLimitLeft[0].position).normalized();
        engine::RaycastHit wall;
        // The half metre of lift keeps the ray off the surface. Its direction includes the height
        // difference of the two limits, so it runs along the banking instead of into it.
        ASSERT_TRUE(engine::Physics::Raycast(track.racingLine[0].position + engine::Vector3(0, 0.5f, 0), across, wall, 50.0f));
        const float toRightLimit = (track.trackLimitRight[0].position - track.racingLine[0].position).magnitude();
        // The wall is expected about 1 m beyond the right limit: with the limit 6 m away, a hit
        // between 6.5 and 7.5 m passes.
        EXPECT_NEAR(wall.distance, toRightLimit + 1.0f, 0.5f);
    }
    EXPECT_EQ(stepsRun, 2);
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A car that leaves the racing surface, inward or outward, still lands on ground, and the outer
// wall is a solid block a tumbling car can neither roll over nor slip under.
TEST_F(TrackSceneTest, TheGroundReachesOverTheInfieldAndBeyondTheWallsAndTheWallsAreSolid)
{
    RegisterTrackScenes(ZORVEX_ASSETS_DIR);
    for (const char* name : {"ElbowsUp", "RichmondRaceway"}) {
        SCOPED_TRACE(name);
        engine::SceneManager::LoadScene(name);
        world.RunFrames(2);
        const TrackData track = *ReadTrackFile(TrackFilePath(ZORVEX_ASSETS_DIR, name)).track;
        // Starting 20 m up with a 60 m ray finds ground from 20 m above the point down to 40 m
        // below it.
        const auto ground = [](engine::Vector3 at) {
            engine::RaycastHit hit;
            return engine::Physics::Raycast(at + engine::Vector3(0, 20, 0), engine::Vector3::down, hit, 60.0f);
        };
        engine::Vector3 middle;
        for (const TrackWaypoint& point : track.trackLimitLeft) middle = middle + point.position;
        // The average of the inner limit's points serves as the centre of the infield.
        middle = middle * (1.0f / static_cast<float>(track.trackLimitLeft.size()));
        EXPECT_TRUE(ground(middle)) << "the middle of the infield";
        // Every seventh waypoint is sampled to save raycasts. The limits are read with the racing
        // line's index, so they need at least as many points.
        for (std::size_t i = 0; i < track.racingLine.size(); i += 7) {
            const engine::Vector3 left = track.trackLimitLeft[i].position;
            const engine::Vector3 right = track.trackLimitRight[i].position;
            // Height is dropped before normalizing, so the 10 m and 25 m offsets are horizontal
            // distances whatever the banking.
            const engine::Vector3 out = engine::Vector3(right.x - left.x, 0, right.z - left.z).normalized();
            EXPECT_TRUE(ground(left - out * 10.0f)) << "10 m inside the inner limit at waypoint " << i;
            EXPECT_TRUE(ground(right + out * 25.0f)) << "25 m outside the outer limit at waypoint " << i;
            // Level with a tumbling car's roof 3 m up and low at its sills, the wall stops a ray.
            for (const float height : {3.0f, 0.3f}) {
                engine::RaycastHit wall;
                // The ray starts half a metre inside the limit, so a wall 1 m beyond it is hit at
                // about 1.5 m, within the 2 m allowed below.
                ASSERT_TRUE(engine::Physics::Raycast(right + engine::Vector3(0, height, 0) - out * 0.5f, out, wall, 10.0f))
                    << "at " << height << " m, waypoint " << i;
                EXPECT_LT(wall.distance, 2.0f);
            }
        }
    }
}

TEST_F(TrackSceneTest, ABadTrackFileLeavesTheSceneEmptyWithTheFileNamed)
{
    // Registering with a missing folder is accepted; the failure is expected when the scene loads.
    RegisterTrackScenes("/nonexistent/assets");
    engine::SceneManager::LoadScene("ZVM");
    world.RunFrame();
    EXPECT_EQ(TavroManager::instance(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/assets/tracks/ZVM.json"), std::string::npos) << errors[0];
}

TEST_F(TrackSceneTest, TheRaceTakesTheLapGateOfItsTrackNotOneReachingAcrossTheInfield)
{
    // The settings object exists before the load and is marked to survive it; otherwise the
    // settings reference would be left without an object when the scene changes.
    engine::GameObject& holder = engine::GameObject::Create("TavroLevelLoadVariables");
    auto& settings = holder.AddComponent<TavroLevelLoadVariables>();
    engine::DontDestroyOnLoad(holder);
    ASSERT_EQ(TavroLevelLoadVariables::Instance(), &settings);
    RegisterTrackScenes(ZORVEX_ASSETS_DIR);
    engine::SceneManager::LoadScene("ElbowsUp");
    world.RunFrames(1);
    const TrackData track = *ReadTrackFile(TrackFilePath(ZORVEX_ASSETS_DIR, "ElbowsUp")).track;
    // The racing line's two sides of the bullring are under 50 m apart.
    const engine::Vector3 across = track.racingLine[0].position - track.racingLine[track.racingLine.size() / 2].position;
    // A condition for the test itself: the point half a lap away must be close, or the width check
    // below would prove little.
    ASSERT_LT(across.magnitude(), 50.0f);
    EXPECT_EQ(settings.lapCounterWidth, track.lapCounterWidth);
    // With the two sides 40 m apart, the gate must be narrower than 20 m.
    EXPECT_LT(settings.lapCounterWidth, across.magnitude() / 2.0f);
}

} // namespace
