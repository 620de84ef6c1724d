/*
 * Drives cars made from the registered templates over a flat track and checks the outcome after
 * set times of simulation. Inputs reach a car in two ways: a test writes them straight to the
 * controller, or gives the standard input component a fixed source whose reading it passes on. The
 * controller's results are then read from its speed, gear, wheel data and model, and from the
 * car's transform. Templates have to be registered and the ground built before a car is spawned,
 * and frames have to run before a changed input shows. One test builds its own worlds to compare
 * two runs, and the last one moves a car by its transform alone.
 */
#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/CarTemplates.h"
#include "platform/vehiclephysics/VehicleAudio.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "platform/vehiclephysics/VehicleTireEffects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace vehiclephysics {
namespace {

using engine::GameObject;
using engine::Vector3;

// The test framework makes a new fixture for each test, so every one starts with its own world,
// track and cars.
struct TrackFixture : ::testing::Test {
    TrackFixture()
    {
        // Has to come before any Spawn, which asks for a car by its template path.
        RegisterCarTemplates();
        auto& ground = GameObject::Create("Track");
        auto& mesh = ground.AddComponent<engine::MeshCollider>();
        // Both triangles are wound so that their normals point up: for 0, 2, 1 the edges (800, 0,
        // 800) and (800, 0, 0) have a cross product along +y. The track is 800 m square at height
        // 0.
        mesh.SetMesh({{-400, 0, -400}, {400, 0, -400}, {400, 0, 400}, {-400, 0, 400}}, {0, 2, 1, 0, 3, 2});
        mesh.material().dynamicFriction = mesh.material().staticFriction = 1.0f;
    }

    // The default position is slightly above the track, so a new car drops and needs some time to
    // settle on its wheels.
    GameObject& Spawn(const std::string& path, Vector3 at = {0, 0.2f, 0})
    {
        return engine::Instantiate(path, at, engine::Quaternion::identity);
    }

    // Built before the constructor body runs, so the track is created in an existing world.
    engine::TestWorld world;
};

TEST_F(TrackFixture, EveryClassTemplateDrivesForwardsBackwardsAndStops)
{
    for (const std::string& path : CarTemplatePaths()) {
        // Adds the template's path to any failure below, as the same checks run for every car.
        SCOPED_TRACE(path);
        GameObject& car = Spawn(path);
        auto* controller = car.GetComponent<VehicleController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(car.GetComponent<VehicleStandardInput>(), nullptr);
        EXPECT_EQ(car.tag, "Player");
        // Lets the drop from 0.2 m settle, so that all four wheels carry the car before the start
        // position is taken.
        world.RunFor(1.0f);
        EXPECT_EQ(controller->groundedWheels(), 4);
        const float startZ = car.transform().position().z;

        controller->throttleInput = 1.0f;
        world.RunFor(4.0f);
        EXPECT_GT(controller->speed(), 12.0f);
        EXPECT_GT(car.transform().position().z, startZ + 15.0f);
        EXPECT_GT(car.GetComponent<VehicleAudio>()->engineRpm(), controller->tuning.idleRpm);

        controller->throttleInput = 0.0f;
        // Written straight to the controller, a held brake brings the car to rest and keeps it
        // there; going backwards takes the negative throttle below.
        controller->brakeInput = 1.0f;
        world.RunFor(4.0f);
        EXPECT_NEAR(controller->speed(), 0.0f, 0.05f);

        controller->brakeInput = 0.0f;
        controller->throttleInput = -1.0f;
        world.RunFor(3.0f);
        EXPECT_LT(controller->speed(), -3.0f);
        EXPECT_EQ(controller->gear(), -1);
        // The next car spawns at the same point, so this one has to be gone first; the extra frame
        // lets the removal finish.
        engine::Destroy(car);
        world.RunFrames(1);
    }
}

TEST_F(TrackFixture, WheelDataAndVisualsFollowTheCar)
{
    GameObject& car = Spawn("Cars/StreetStock");
    auto* controller = car.GetComponent<VehicleController>();
    controller->throttleInput = 1.0f;
    controller->steerInput = 0.5f;
    world.RunFor(2.0f);
    ASSERT_EQ(controller->wheelData().size(), 4u);
    const WheelData& front = controller->wheelData()[0];
    EXPECT_TRUE(front.grounded);
    EXPECT_NE(front.hit.collider.get(), nullptr);
    EXPECT_GT(front.downforceRatio, 0.5f);
    EXPECT_GT(controller->currentSteerAngle(), 0.0f);
    // No frame runs between reading the spin, the steering angle and the wheel's rotation, so all
    // three belong to the same moment and can be compared exactly.
    const float spin = controller->model()->Wheels()[0].spinAngle;
    EXPECT_TRUE(controller->wheels[0].wheelTransform->localRotation() ==
                engine::Quaternion::Euler(spin, controller->currentSteerAngle(), 0));
    EXPECT_LT(controller->wheels[0].wheelTransform->localPosition().y, 0.0f); // hangs below its mount
    engine::WheelHit hit;
    EXPECT_TRUE(controller->wheels[0].wheelCollider->GetGroundHit(hit));
    // The wheel collider's own query and the data stored by the controller have to name the same
    // ground.
    EXPECT_EQ(hit.collider.get(), front.hit.collider.get());

    // The ground's material is the tyres' grip, and changes to it reach the tyres.
    EXPECT_FLOAT_EQ(controller->model()->Wheels()[0].surfaceGrip, 1.0f);
    // The hit refers to the track's own collider, so this changes the ground under all wheels.
    // Static friction stays at 1, which shows that the grip follows the dynamic value.
    hit.collider->material().dynamicFriction = 0.5f;
    world.RunFrames(3);
    EXPECT_FLOAT_EQ(controller->model()->Wheels()[0].surfaceGrip, 0.5f);
    EXPECT_EQ(car.GetComponent<VehicleTireEffects>()->effects().size(), 4u);
}

TEST_F(TrackFixture, StandardInputDrivesWhenOnAndLeavesTheInputsAloneWhenOff)
{
    GameObject& car = Spawn("Cars/SuperLateModel");
    auto* controller = car.GetComponent<VehicleController>();
    auto* input = car.GetComponent<VehicleStandardInput>();
    auto source = std::make_shared<FixedVehicleInputSource>();
    // The test keeps its share of the source, so later changes to the reading reach the input
    // component without assigning it again.
    input->source = source;
    source->reading = {0.4f, 1.0f, 0.0f, 0.0f};
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(controller->steerInput, 0.4f);
    EXPECT_FLOAT_EQ(controller->throttleInput, 1.0f);

    // The game narrows the throttle; a brake at a standstill reverses.
    input->maxThrottle = 0.5f;
    // With the pedal still at 1.0, a limit of 0.5 leaves half throttle.
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(controller->throttleInput, 0.5f);

    input->SetEnabled(false);
    controller->steerInput = -0.7f;
    controller->throttleInput = 0.2f;
    controller->brakeInput = 0.3f;
    // The new reading differs from all the values just written, so any input still passed on while
    // the component is off would show. The handbrake was 0 in the last reading used and has to
    // stay there.
    source->reading = {1.0f, -1.0f, 1.0f, 1.0f};
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(controller->steerInput, -0.7f);
    EXPECT_FLOAT_EQ(controller->throttleInput, 0.2f);
    EXPECT_FLOAT_EQ(controller->brakeInput, 0.3f);
    EXPECT_FLOAT_EQ(controller->handbrakeInput, 0.0f);

    // Switching the component on again is enough for it to pick up the reading that was set in the
    // meantime.
    input->SetEnabled(true);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(controller->steerInput, 1.0f);
    EXPECT_FLOAT_EQ(controller->handbrakeInput, 1.0f);
}

TEST_F(TrackFixture, BrakeHeldAtAStandstillReverses)
{
    GameObject& car = Spawn("Cars/BMod");
    auto* controller = car.GetComponent<VehicleController>();
    auto* input = car.GetComponent<VehicleStandardInput>();
    auto source = std::make_shared<FixedVehicleInputSource>();
    input->source = source;
    // No throttle is given: the input component turns the held brake into reverse once the car
    // stands still, unlike a brake written directly to the controller.
    source->reading.brake = 1.0f;
    world.RunFor(3.0f);
    EXPECT_LT(controller->speed(), -1.0f);
    EXPECT_LT(car.transform().position().z, -1.0f);
}

TEST(VehicleDeterminism, SameInputsGiveBitIdenticalCarPositions)
{
    const auto run = [] {
        // The world lives inside the lambda, so the first run is torn down before the second
        // begins and nothing carries over between them.
        engine::TestWorld world;
        RegisterCarTemplates();
        auto& ground = GameObject::Create("Track");
        ground.AddComponent<engine::MeshCollider>().SetMesh(
            {{-400, 0, -400}, {400, 0, -400}, {400, 0, 400}, {-400, 0, 400}}, {0, 2, 1, 0, 3, 2});
        std::vector<VehicleController*> cars;
        for (int i = 0; i < 3; ++i) {
            // Uses the first three templates, so the list must hold at least that many. The cars
            // start 2.2 m apart, side by side.
            auto& car = engine::Instantiate(CarTemplatePaths()[static_cast<std::size_t>(i)],
                                            Vector3(static_cast<float>(i) * 2.2f, 0.2f, 0), engine::Quaternion::identity);
            cars.push_back(car.GetComponent<VehicleController>());
        }
        for (int frame = 0; frame < 900; ++frame) {
            for (std::size_t i = 0; i < cars.size(); ++i) {
                cars[i]->throttleInput = 1.0f;
                // Integer division changes the pattern every 60 frames, and the car index shifts
                // it: in frames 0 to 59 car 0 steers 0.6 and the others -0.3, from 60 it is car 2
                // and from 120 car 1. The cars thus take different paths.
                cars[i]->steerInput = (frame / 60 + static_cast<int>(i)) % 3 == 0 ? 0.6f : -0.3f;
            }
            world.RunFrame();
        }
        std::vector<float> out;
        for (auto* car : cars) {
            const Vector3 p = car->transform().position();
            // The positions are copied out as plain numbers, since the cars do not outlive this
            // run's world.
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares bytes and not values, so even a difference in the last bit fails. The size check
    // above keeps the comparison inside both arrays.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

} // namespace
} // namespace vehiclephysics

namespace vehiclephysics {
namespace {

TEST_F(TrackFixture, RemoteCopyIsAKinematicProxyMovedByItsTransform)
{
    GameObject& car = Spawn("Cars/AMod");
    world.RunFor(0.5f);
    auto* controller = car.GetComponent<VehicleController>();
    auto& body = *car.GetComponent<engine::Rigidbody>();
    // Together these two steps make the car a proxy: forces no longer move the body, and the
    // disabled controller no longer acts on its inputs.
    body.SetIsKinematic(true);
    controller->SetEnabled(false);
    controller->throttleInput = 1.0f; // streamed, drives nothing
    car.transform().SetPosition({30, 0.3f, 40});
    world.RunFor(0.5f);
    // After half a second of frames the car is still where it was put, so neither the throttle nor
    // the earlier motion has moved it.
    EXPECT_NEAR(car.transform().position().x, 30.0f, 1e-3f);
    EXPECT_NEAR(car.transform().position().z, 40.0f, 1e-3f);
    engine::RaycastHit hit;
    // The ray starts at height 10 and reaches down to -10, so it would meet the track if the car's
    // colliders had stayed behind. Hitting the car's body shows that they moved with the
    // transform.
    ASSERT_TRUE(engine::Physics::Raycast({30, 10, 40}, Vector3::down, hit, 20.0f));
    EXPECT_EQ(hit.rigidbody(), &body);
}

} // namespace
} // namespace vehiclephysics
