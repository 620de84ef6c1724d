// The package's wheel on flat ground: compression, spring, damper and bump stop at given
// heights, free rolling, brakes that never reverse the spin, and the holding force at rest.
#include "vehicle/TavroWheel.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A body carrying one wheel (radius 0.34, travel 0.2, the default spring) over a ground plane.
struct OneWheel {
    explicit OneWheel(float height, bool kinematic = true, const std::function<void(TavroWheel&)>& setUp = {})
    {
        auto& ground = engine::GameObject::Create("Ground").AddComponent<engine::MeshCollider>();
        ground.SetMesh({{-100, 0, -100}, {100, 0, -100}, {-100, 0, 100}, {100, 0, 100}}, {0, 2, 1, 1, 2, 3});
        engine::GameObject& car = engine::GameObject::Create("Car");
        car.transform().SetPosition({0, height, 0});
        body = &car.AddComponent<engine::Rigidbody>();
        body->SetMass(1000.0f);
        body->SetIsKinematic(kinematic);
        body->SetUseGravity(false);
        engine::GameObject& object = engine::GameObject::Create("Wheel", &car.transform());
        object.SetActive(false); // set up before the wheel is made
        wheel = &object.AddComponent<TavroWheel>();
        if (setUp) setUp(*wheel);
        object.SetActive(true);
    }
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) world.RunFrame();
    }
    void MoveTo(float height)
    {
        body->transform().SetPosition({0, height, 0});
    }

    engine::TestWorld world{50}; // one physics step per frame
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<TavroWheel> wheel;
};

TEST(Wheel, CompressionAndSpringFollowTheDistanceToTheGround)
{
    struct Case {
        float height;      // of the wheel's top-of-travel point over the ground
        float compression; // 1 - (height - radius) / travel, limited to 0..1
        float force;       // compression x travel x (0.1 .. 0.2) x 50000, plus the bump stop
    };
    const Case cases[] = {
        {0.44f, 0.5f, 750.0f},
        {0.36f, 0.9f, 1710.0f},
        {0.30f, 1.0f, 2000.0f + 0.2f * 0.2f * 150000.0f}, // 0.2 past full compression on the bump stop
        {0.54f, 0.0f, 0.0f},
        {0.60f, 0.0f, 0.0f}, // the ray misses: airborne
    };
    for (const Case& c : cases) {
        OneWheel rig(c.height);
        rig.Step(3); // the compression has settled: no damper force
        EXPECT_NEAR(rig.wheel->compression, c.compression, 1e-4f) << c.height;
        EXPECT_NEAR(rig.wheel->normalForce, c.force, 0.5f) << c.height;
        EXPECT_EQ(rig.wheel->GetOnGround(), c.compression != 0.0f) << c.height;
    }
}

TEST(Wheel, TheDamperWorksOnTheRateOfCompression)
{
    OneWheel rig(0.44f);
    rig.Step(3);
    // 1 cm down in one 0.02 s step: the compression rises by 0.05, at 2.5 per second.
    rig.MoveTo(0.43f);
    rig.Step();
    EXPECT_NEAR(rig.wheel->compresionRatio, 2.5f, 1e-3f);
    const float spring = 0.55f * 0.2f * 0.155f * 50000.0f;
    EXPECT_NEAR(rig.wheel->normalForce, 2500.0f * 0.1f * 2.5f + spring, 0.5f) << "bounce rate, damping factor 0.1";
    // 2 cm up: extending at 5 per second pulls the car down; the load reads 0.
    rig.MoveTo(0.45f);
    rig.Step();
    const float pull = 4000.0f * 0.2f * -5.0f + 0.45f * 0.2f * 0.145f * 50000.0f;
    EXPECT_NEAR(rig.wheel->suspensionForce.y, pull, 0.5f) << "rebound rate, damping factor 0.2";
    EXPECT_EQ(rig.wheel->normalForce, 0.0f);
}

TEST(Wheel, AnUnbrakedWheelRollsWithTheGroundAndBrakesNeverReverseTheSpin)
{
    {
        // A heavy car rolling at 10 m/s: the undriven wheel turns at v / r less its bearing friction.
        OneWheel rig(0.44f, false);
        rig.body->SetMass(1.0e6f);
        rig.body->SetVelocity({0, 0, 10});
        rig.Step();
        EXPECT_NEAR(rig.wheel->angularVelocity, 10.0f / 0.34f, 0.1f);
        EXPECT_LT(std::fabs(rig.wheel->slipRatio), 0.01f);
    }
    struct Case {
        float spin;
        float brake;
        float expected;
    };
    // In the air each step takes k = dt (bearing + brake torque x brake) / inertia off the spin;
    // the inertia is raised to 2.8 for this radius when the wheel is made.
    const float bearing = 0.02f * 10.0f / 2.8f;
    const float braked = 0.02f * (10.0f + 4000.0f) / 2.8f;
    const Case cases[] = {{100.0f, 0.0f, 100.0f - bearing}, {50.0f, 1.0f, 50.0f - braked},
                          {5.0f, 1.0f, 0.0f},               {-5.0f, 1.0f, 0.0f},
                          {-50.0f, 1.0f, -50.0f + braked}};
    for (const Case& c : cases) {
        OneWheel rig(5.0f);
        rig.wheel->angularVelocity = c.spin;
        rig.wheel->brake = c.brake;
        rig.Step();
        EXPECT_NEAR(rig.wheel->angularVelocity, c.expected, 1e-3f) << c.spin << " rad/s, brake " << c.brake;
        EXPECT_FALSE(rig.wheel->GetOnGround());
    }
}

TEST(Wheel, FrontWheelsSteerWithAckermannAndCamber)
{
    struct Case {
        const char* position;
        float steering;
        float lock; // degrees: the inner wheel turns 1.5 times as far
    };
    for (const Case& c : {Case{"FL", -1.0f, 42.0f}, Case{"FL", 1.0f, 28.0f}, Case{"FR", 1.0f, 42.0f},
                          Case{"FR", -1.0f, 28.0f}, Case{"XX", 1.0f, 42.0f}}) {
        OneWheel rig(0.44f, true, [&c](TavroWheel& w) { w.wheelPosition = c.position; });
        rig.wheel->steering = c.steering;
        rig.Step();
        EXPECT_FLOAT_EQ(rig.wheel->maxSteeringAngle, c.lock) << c.position << " " << c.steering;
    }
}

} // namespace
