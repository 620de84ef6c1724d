#include "race/TavroCarCamera.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroWPManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::Vector3;

class TavroCarCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TavroCarCamera::initialView = false;
        engine::Log::SetHandler([this](engine::LogType, const std::string& m) { log.push_back(m); });
    }
    void TearDown() override
    {
        engine::Log::SetHandler({});
        TavroCarCamera::SetAnyKeySource({});
        TavroWPManager::waypoints.clear();
    }

    // A car at the origin facing +z with a chase mount 1 m up, and the chase camera on it.
    void MakeCarAndCamera(float distance)
    {
        GameObject& car = GameObject::Create("Car");
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetIsKinematic(true);
        GameObject& mountObject = GameObject::Create("ExteriorNear", &car.transform());
        mountObject.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        mount = &mountObject.AddComponent<TavroCameraPosition>();
        mount->distance = distance;
        mount->height = 2.0f;
        camera = &GameObject::Create("TavroCarCamera").AddComponent<TavroCarCamera>();
        camera->SetCamera(*mount);
    }

    Vector3 CameraPosition() const { return camera->transform().position(); }

    engine::TestWorld world{200}; // frames of 0.005 s
    std::vector<std::string> log;
    engine::Ref<TavroCameraPosition> mount;
    engine::Ref<TavroCarCamera> camera;
};

TEST_F(TavroCarCameraTest, DampingScaleRisesWithTheSquaredSpeed)
{
    MakeCarAndCamera(4.0f);
    struct Case {
        float squaredSpeed, scale;
    };
    for (const Case& row : {Case{0.0f, 0.1f}, Case{5.0f, 0.1f}, Case{15.0f, 0.55f}, Case{25.0f, 1.0f},
                            Case{400.0f, 1.0f}}) {
        EXPECT_NEAR(camera->DampingSpeedMultiplier(row.squaredSpeed), row.scale, 1e-5f) << row.squaredSpeed;
    }
}

TEST_F(TavroCarCameraTest, SettlesBehindAndAboveTheMountWithDamping)
{
    MakeCarAndCamera(4.0f);
    camera->transform().SetPosition({0.0f, 0.0f, -4.0f});
    world.RunFrame();
    // One frame of 0.005 s closes 3 x 0.005 of the height gap: from 0 toward 1 + 2.
    EXPECT_NEAR(CameraPosition().y, 3.0f * 3.0f * 0.005f, 1e-4f);
    world.RunFor(5.0f);
    EXPECT_NEAR(CameraPosition().y, 3.0f, 1e-3f);
    EXPECT_NEAR(CameraPosition().z, -4.0f, 1e-3f);
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-3f);
    // It looks at the mount.
    const Vector3 toMount = (mount->transform().position() - CameraPosition()).normalized();
    EXPECT_NEAR(Vector3::Dot(camera->transform().forward(), toMount), 1.0f, 1e-4f);
}

TEST_F(TavroCarCameraTest, DistanceZeroSitsOnTheMountAndAPauseHoldsTheCamera)
{
    MakeCarAndCamera(0.0f);
    mount->transform().root().SetRotation(engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    world.RunFrame();
    EXPECT_NEAR((CameraPosition() - mount->transform().position()).magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::Quaternion::Angle(camera->transform().rotation(), mount->transform().rotation()), 0.0f, 1e-3f);

    engine::Time::SetTimeScale(0.0f);
    mount->transform().root().SetPosition({10.0f, 0.0f, 0.0f});
    world.RunFrames(3);
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-5f);
    camera->ignoreTimeScale = true;
    world.RunFrame();
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-4f);
    engine::Time::SetTimeScale(1.0f);
}

// A wall (on the default layer, which the stored mask value 10 would not even test) must block
// the view for longer than 0.01 s before the camera pulls in; a clear view restarts the timer.
TEST_F(TavroCarCameraTest, PullsInOnlyWhenTheViewStaysBlocked)
{
    MakeCarAndCamera(4.0f);
    world.RunFor(5.0f); // settled at (0, 3, -4)
    ASSERT_NEAR(CameraPosition().z, -4.0f, 1e-3f);

    GameObject& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0.0f, 3.0f, -2.0f});
    wall.AddComponent<engine::BoxCollider>().SetSize({10.0f, 10.0f, 0.2f});

    world.RunFrame(); // blocked for 0.005 s
    EXPECT_GT(camera->count, 0.0f);
    EXPECT_NEAR(CameraPosition().z, -4.0f, 1e-3f);
    world.RunFrames(2); // 0.015 s: pulled in to just before the wall
    EXPECT_GT(CameraPosition().z, -2.0f);
    EXPECT_LT(CameraPosition().z, -1.0f);

    wall.SetActive(false);
    world.RunFrame();
    EXPECT_EQ(camera->count, 0.0f);
    EXPECT_NEAR(CameraPosition().z, -4.0f, 1e-3f);

    // The lens-flare ignore layer never blocks; the car's own body does not either.
    wall.layer = 10;
    wall.SetActive(true);
    world.RunFrames(4);
    EXPECT_EQ(camera->count, 0.0f);
    EXPECT_NE(TavroCarCamera::OcclusionLayerMask() & 1u, 0u);
    EXPECT_EQ(TavroCarCamera::OcclusionLayerMask() & (1u << 10), 0u);
}

TEST_F(TavroCarCameraTest, FlyByStartsOnTheFirstWaypointAndEndsOnAnyKey)
{
    std::vector<engine::Ref<engine::Transform>> line;
    for (int i = 0; i < 8; ++i) {
        GameObject& w = GameObject::Create("Waypoint" + std::to_string(i));
        w.transform().SetPosition({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
        line.emplace_back(&w.transform());
    }
    TavroWPManager::waypoints = line;
    TavroCarCamera::initialView = true;
    camera = &GameObject::Create("TavroCarCamera").AddComponent<TavroCarCamera>();
    world.RunFrame();

    GameObject* dummy = GameObject::Find("DummyCamTarget");
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(camera->GetTarget(), &dummy->transform());
    // The flight starts on waypoint 0 itself, at no distance from it: aimed without a division
    // by zero, and on to the next waypoint.
    const Vector3 v = dummy->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_GE(camera->currentRoadpoint, 1);
    EXPECT_TRUE(TavroCarCamera::initialView);

    TavroCarCamera::SetAnyKeySource([] { return true; });
    world.RunFrames(6);
    EXPECT_FALSE(TavroCarCamera::initialView);
    EXPECT_NE(std::find(log.begin(), log.end(), "Start time!!"), log.end());
}

} // namespace
