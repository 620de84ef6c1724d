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
        engine::Log::SetHandler([this](engine::LogType type, const std::string& m) {
            if (type == engine::LogType::Error) errors.push_back(m);
        });
    }
    void TearDown() override { engine::Log::SetHandler({}); }

    engine::TestWorld world;
    std::vector<std::string> errors;
};

TEST_F(TrackSceneTest, EveryTrackSceneCarriesItsDescriptionGridAndColliders)
{
    int stepsRun = 0;
    RegisterTrackScenes(ZORVEX_ASSETS_DIR, {[&](const TrackData& track, TrackSceneObjects& objects) {
        ++stepsRun;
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
        EXPECT_EQ(TavroWPManager::waypoints.size(), track.racingLine.size());
        for (const auto* name : {"RacingLine", "trackLimitRight", "trackLimitLeft", "PitLine_Track", "TavroWPManager"}) {
            EXPECT_NE(engine::GameObject::Find(std::string("TavroManager/") + name), nullptr) << name;
        }

        // Each grid slot stands on the surface.
        for (std::size_t k = 0; k < track.gridSlots.size(); ++k) {
            engine::RaycastHit hit;
            const engine::Vector3 slot = track.gridSlots[k].position;
            ASSERT_TRUE(engine::Physics::Raycast(slot + engine::Vector3(0, 2, 0), engine::Vector3::down, hit, 5.0f));
            // Flat triangles over a surface whose banking changes: a few centimetres at most.
            EXPECT_NEAR(hit.distance, 2.0f, 0.06f) << "slot " << k;
        }
        // Sliding across the (banked) track to the outside meets the outer wall.
        const engine::Vector3 across =
            (track.trackLimitRight[0].position - track.trackLimitLeft[0].position).normalized();
        engine::RaycastHit wall;
        ASSERT_TRUE(engine::Physics::Raycast(track.racingLine[0].position + engine::Vector3(0, 0.5f, 0), across, wall, 50.0f));
        EXPECT_NEAR(wall.distance, track.trackWidth * 0.5f + 1.0f, 0.5f);
    }
    EXPECT_EQ(stepsRun, 2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TrackSceneTest, ABadTrackFileLeavesTheSceneEmptyWithTheFileNamed)
{
    RegisterTrackScenes("/nonexistent/assets");
    engine::SceneManager::LoadScene("ZVM");
    world.RunFrame();
    EXPECT_EQ(TavroManager::instance(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/assets/tracks/ZVM.json"), std::string::npos) << errors[0];
}

} // namespace
