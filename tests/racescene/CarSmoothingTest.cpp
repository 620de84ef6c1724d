// A remote car's copy moved by the state stream: the prediction ahead along the last block's
// velocity, the smoothing rate and its clamp, the ground below, the wheels written from a block;
// and outside an online race a car keeps none of the network parts.

#include "racescene/CarSmoothing.h"
#include "racescene/CarStateBlock.h"
#include "racescene/DirtScript.h"
#include "racescene/MPAPI.h"
#include "racescene/visuals/CarModel.h"

#include "platform/engine/TestWorld.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/CarTemplates.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroRaceCar.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::GameObject;
using engine::Vector3;

// The vehicle physics' bare car with the stream on it, as a remote copy.
CarSmoothing& RemoteCopy(Vector3 at = Vector3::zero)
{
    vehiclephysics::RegisterCarTemplates();
    GameObject& car = engine::Instantiate("Cars/StreetStock", at, engine::Quaternion::identity);
    car.GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto& smoothing = car.AddComponent<CarSmoothing>();
    smoothing.SetShouldHandlePosition(true);
    return smoothing;
}

CarStateBlock Moving(Vector3 position, Vector3 velocity, float ping)
{
    CarStateBlock block;
    block.position = position;
    block.velocity = velocity;
    block.averagePing = ping;
    return block;
}

// One frame after a block: the copy heads for the block's position plus twice its age (the
// sender's round trip and this frame) along its velocity, at 6 per second of the way, all of it
// at 6 or fewer frames per second.
TEST(CarSmoothing, TheCopyHeadsForThePredictionAtItsRateClampedToAJump)
{
    struct Case {
        int fps;
        float ping;
        float expectedX;
    };
    for (const Case& c : {Case{10, 0.05f, 0.6f * 10.0f * 0.3f}, Case{30, 0.0f, 0.2f * 10.0f * 2.0f / 30.0f},
                          Case{6, 0.05f, 10.0f * (0.05f + 1.0f / 6.0f) * 2.0f}, Case{5, 0.05f, 10.0f * 0.25f * 2.0f},
                          Case{4, 1.0f, 10.0f * 1.25f * 2.0f}}) {
        SCOPED_TRACE(c.fps);
        engine::TestWorld world(c.fps);
        engine::Time::SetMaximumDeltaTime(1.0f); // a slow device's frame is not cut short
        CarSmoothing& copy = RemoteCopy();
        world.RunFrame();
        copy.ParseMessage(Moving(Vector3::zero, {10, 0, 0}, c.ping).Pack());
        world.RunFrame();
        const Vector3 at = copy.transform().position();
        EXPECT_NEAR(at.x, c.expectedX, 1e-3f);
        EXPECT_NEAR(at.y, 0.0f, 1e-4f); // nothing below
    }
}

// Ground within 2 m below the smoothed position sets its height; ground further down does not.
TEST(CarSmoothing, TheCopySitsOnGroundWithinTwoMetresBelow)
{
    for (float groundTop : {-0.5f, -1.9f, -2.2f}) {
        SCOPED_TRACE(groundTop);
        engine::TestWorld world(5);
        engine::Time::SetMaximumDeltaTime(1.0f);
        GameObject& ground = GameObject::Create("Ground");
        ground.transform().SetPosition({0, groundTop - 0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({200, 1, 200});
        CarSmoothing& copy = RemoteCopy();
        world.RunFrame();
        copy.ParseMessage(Moving({3, 0, 0}, Vector3::zero, 0.0f).Pack());
        world.RunFrame();
        const Vector3 at = copy.transform().position();
        EXPECT_NEAR(at.x, 3.0f, 1e-3f);
        EXPECT_NEAR(at.y, groundTop > -2.0f ? groundTop : 0.0f, 1e-3f);
    }
}

// A block sets the wheels' visuals (front: spin and steering; rear: spin only) and every wheel's
// state: wheel 0's velocity on all four, the front ratio on 0 and 1, the rear one on 2 and 3,
// each its own slip. Blocks of another length are dropped and counted.
TEST(CarSmoothing, ABlockWritesTheWheelsAndABrokenOneIsDropped)
{
    engine::TestWorld world;
    CarSmoothing& copy = RemoteCopy();
    world.RunFrame();
    auto& controller = *copy.GetComponent<vehiclephysics::VehicleController>();
    ASSERT_EQ(controller.wheels.size(), 4u);
    controller.wheels[2].wheelTransform->SetLocalEulerAngles({0, 12, 0});
    CarStateBlock block;
    block.wheelSpin = {10, 20, 30, 40};
    block.steeringAngle = -15;
    block.wheelVelocity = {1, 2, 3};
    block.frontDownforce = 0.3f;
    block.rearDownforce = 0.7f;
    block.slip = {0.1f, 0.2f, 0.3f, 0.4f};
    block.throttle = 0.8f;
    copy.ParseMessage(block.Pack());
    EXPECT_EQ(copy.BlocksReceived(), 1);
    EXPECT_FLOAT_EQ(controller.throttleInput, 0.8f);
    const auto& data = controller.mutableWheelData();
    ASSERT_EQ(data.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data[i].contactVelocity, Vector3(1, 2, 3));
        EXPECT_FLOAT_EQ(data[i].downforceRatio, i < 2 ? 0.3f : 0.7f);
        EXPECT_FLOAT_EQ(data[i].combinedTireSlip, block.slip[i]);
        const Vector3 euler = controller.wheels[i].wheelTransform->localEulerAngles();
        EXPECT_NEAR(euler.x, block.wheelSpin[i], 1e-2f);
        EXPECT_NEAR(euler.y, i < 2 ? 345.0f : (i == 2 ? 12.0f : 0.0f), 1e-2f);
    }
    std::vector<std::uint8_t> longer = block.Pack();
    longer.push_back(0);
    copy.ParseMessage(longer);
    EXPECT_EQ(copy.BlocksReceived(), 1);
    EXPECT_EQ(copy.BlocksDropped(), 1);
}

// What the owner sends is what it shows: pose, wheels, throttle, body velocity.
TEST(CarSmoothing, TheOwnersMessageCarriesItsCar)
{
    engine::TestWorld world;
    CarSmoothing& own = RemoteCopy({4, 1, -2});
    own.SetShouldHandlePosition(false);
    world.RunFrame();
    auto& controller = *own.GetComponent<vehiclephysics::VehicleController>();
    controller.wheels[0].wheelTransform->SetLocalEulerAngles({25, 355, 0});
    controller.throttleInput = 0.5f;
    const std::optional<CarStateBlock> sent = CarStateBlock::Parse(own.GetMessage());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->position, Vector3(4, 1, -2));
    EXPECT_NEAR(sent->wheelSpin[0], 25.0f, 1e-2f);
    EXPECT_NEAR(sent->steeringAngle, -5.0f, 1e-2f);
    EXPECT_FLOAT_EQ(sent->throttle, 0.5f);
}

// Outside an online race the car template drops its stream, its networked view and MPAPI, and
// its mud is on.
TEST(CarSmoothing, OutsideAnOnlineRaceACarKeepsNoNetworkParts)
{
    engine::TestWorld world;
    RegisterCarModelTemplates();
    for (bool computer : {false, true}) {
        GameObject& car = engine::Instantiate(RaceCarTemplatePath(GameConstants::CarTypes::BMod, computer));
        world.RunFrame();
        EXPECT_EQ(car.GetComponent<CarSmoothing>(), nullptr);
        EXPECT_EQ(car.GetComponent<net::NetworkView>(), nullptr);
        EXPECT_EQ(car.GetComponent<MPAPI>(), nullptr);
        ASSERT_NE(car.GetComponent<DirtScript>(), nullptr);
        EXPECT_TRUE(car.GetComponent<DirtScript>()->enabled());
        EXPECT_EQ(car.scene().name(), engine::SceneManager::GetActiveScene().name());
    }
}

} // namespace
