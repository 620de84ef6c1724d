#include "racescene/AIAPI.h"
#include "racescene/CarVisuals.h"
#include "racescene/DirtScript.h"
#include "racescene/visuals/CarModel.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Resources.h"
#include "platform/vehiclephysics/VehicleTireEffects.h"
#include "race/TavroRaceCar.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

class Mud : public ::testing::Test {
protected:
    explicit Mud(int frameRate = 60) : world(frameRate) {}
    void SetUp() override
    {
        render::Resources::SetRoot(std::string(ZORVEX_ASSETS_DIR) + "/textures");
        RegisterCarModelTemplates();
    }

    // A car held still in the air, so its body's bounds stay put.
    engine::GameObject& Car(Vector3 at = Vector3::zero, bool computer = true)
    {
        engine::GameObject& car = engine::Instantiate(RaceCarTemplatePath(GameConstants::CarTypes::SuperLateModel, true), at,
                                                      engine::Quaternion::identity);
        car.GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        if (computer) car.AddComponent<AIAPI>();
        world.RunFrame();
        return car;
    }
    static DirtScript& MudOf(engine::GameObject& car) { return *car.GetComponent<DirtScript>(); }
    // A point of the body's box: fractions across x (left to right) and down y (top to bottom).
    static Vector3 OnBody(engine::GameObject& car, float across, float down)
    {
        const engine::Bounds b = MudOf(car).ColliderComponent->bounds();
        const Vector3 lo = b.center - b.extents, hi = b.center + b.extents;
        return {lo.x + (hi.x - lo.x) * across, hi.y - (hi.y - lo.y) * down, b.center.z};
    }

    engine::TestWorld world;
};

TEST_F(Mud, AHitMudsTheHalfOfTheCarItLandsOn)
{
    struct Case {
        float across, down;
        Vector3 added;
    };
    const Case cases[] = {
        {0.25f, 0.5f, {0.025f, 0, 0}}, {0.5f, 0.1f, {0.025f, 0, 0}}, // the middle counts as the left half
        {0.75f, 0.9f, {0, 0.025f, 0}}, {0.51f, 0.0f, {0, 0.025f, 0}},
    };
    for (const Case& c : cases) {
        engine::GameObject& car = Car();
        CarVisuals& look = *car.GetComponent<CarVisuals>();
        look.SetPresetSkin(render::Resources::LoadTexture("DriverData/SuperLateModel/Zorvex_SuperLate"));
        MudOf(car).PlaceMud(OnBody(car, c.across, c.down));
        const Vector3 mud = MudOf(car).DirtValues();
        EXPECT_FLOAT_EQ(mud.x, c.added.x) << c.across;
        EXPECT_FLOAT_EQ(mud.y, c.added.y) << c.across;
        EXPECT_FLOAT_EQ(mud.z, 0.0f);
        // The car's skin shows the same amounts.
        const auto& material = look.PresetSkinMaterial();
        EXPECT_FLOAT_EQ(material->GetFloat("_redValue").value_or(0.0f), c.added.x);
    }
}

TEST_F(Mud, FortyOneHitsOnOneHalfLeaveItFullAndTheOtherClean)
{
    engine::GameObject& car = Car();
    for (int i = 0; i < 41; ++i) MudOf(car).PlaceMud(OnBody(car, 0.8f, 0.5f));
    EXPECT_FLOAT_EQ(MudOf(car).DirtValues().y, 1.0f);
    EXPECT_FLOAT_EQ(MudOf(car).DirtValues().x, 0.0f);
}

TEST_F(Mud, ParticleHitsCountOnceInHalfASecond)
{
    engine::GameObject& car = Car();
    engine::GameObject& thrower = engine::GameObject::Create("Thrower");
    auto& particles = thrower.AddComponent<render::ParticleSystem>();
    particles.playOnAwake = false;
    particles.Stop();
    particles.startLifetime = 5.0f;
    const Vector3 target = OnBody(car, 0.25f, 0.5f);
    particles.collisionQuery = [&car, target](Vector3, Vector3, Vector3& point) {
        point = target;
        return &car;
    };
    // A hit at 0 s, then at 0.3 s (ignored), 0.6 s and 0.9 s (ignored): two hits take.
    for (int step = 0; step < 4; ++step) {
        particles.EmitAt({0, 10, 0}, {0, -1, 0});
        particles.EmitAt({0, 10, 0}, {0, -1, 0}); // two particles of one step are one hit
        world.RunFor(0.3f);
    }
    EXPECT_FLOAT_EQ(MudOf(car).DirtValues().x, 0.025f * 2.0f * 2.0f);
}

TEST_F(Mud, MudThrownBackwardsHitsTheCarBehindAndNotTheThrower)
{
    engine::GameObject& front = Car({0, 5, 0});
    engine::GameObject& behind = Car({0, 5, -6});
    auto& emitter = engine::GameObject::Create("Mud").AddComponent<vehiclephysics::VehicleTireParticleEmitter>();
    world.RunFor(1.1f); // the emitter finds the cars
    const engine::Bounds b = MudOf(front).ColliderComponent->bounds();
    for (int i = 0; i < 3; ++i) {
        // Out of the front car's back, towards the nose of the car behind.
        emitter.particles().EmitAt(b.center - Vector3(0, 0, b.extents.z * 0.5f), {0, 2.5f, -12.0f});
        world.RunFor(0.6f);
    }
    EXPECT_FLOAT_EQ(MudOf(front).DirtValues().x + MudOf(front).DirtValues().y, 0.0f);
    EXPECT_GT(MudOf(behind).DirtValues().x + MudOf(behind).DirtValues().y, 0.0f);
    // Outside the game (no car-mud setting) the tyres throw nothing themselves.
    EXPECT_FALSE(front.GetComponent<vehiclephysics::VehicleTireEffects>()->throwDirt);
}

class MudOverTime : public Mud {
protected:
    MudOverTime() : Mud(10) {}
};

TEST_F(MudOverTime, ThePlayersCarGetsMuddierForTwoMinutesThenStops)
{
    engine::GameObject& player = Car({0, 0, 0}, false);
    engine::GameObject& computer = Car({10, 0, 0}, true);
    DirtScript& mud = MudOf(player);
    world.RunFor(31.0f);
    // A step adds its mud and then waits 3 s.
    EXPECT_NEAR(mud.ElapsedDirtyingTime(), 30.0f, 3.0f);
    EXPECT_NEAR(mud.DirtValues().z, 0.025f * (mud.ElapsedDirtyingTime() / 3.0f + 1.0f), 1e-5f);
    world.RunFor(100.0f);
    EXPECT_NEAR(mud.DirtValues().z, 1.0f, 1e-5f) << "full after 40 steps";
    EXPECT_FLOAT_EQ(mud.ElapsedDirtyingTime(), 120.0f) << "40 steps of 3 s";
    world.RunFor(30.0f);
    EXPECT_FLOAT_EQ(mud.ElapsedDirtyingTime(), 120.0f) << "the routine ended";
    EXPECT_FLOAT_EQ(MudOf(computer).DirtValues().z, 0.0f) << "computer cars only get mud from hits";
}

} // namespace
