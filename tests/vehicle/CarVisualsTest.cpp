// The package's car visual effects: brake lights, the steering wheel of a computer-driven car,
// and the filling of empty surface records from the materials the wheels meet.
#include "vehicle/TavroCarVisuals.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "race/TavroCarControllInput.h"
#include "vehicle/TavroSkidmarks.h"
#include "vehicle/TavroWheel.h"

#include <gtest/gtest.h>

namespace {

// A car with one wheel on the ground of a material, a brake light, a steering-wheel model and
// a surface holder in the scene; the hub's and the wheel's own steps are off.
struct VisualCar {
    explicit VisualCar(engine::PhysicMaterialRef material = nullptr)
    {
        // The holder is created before the car, so it is already in the scene when the car becomes
        // active and its visuals start looking for surface records.
        holder = &engine::GameObject::Create("Surfaces").AddComponent<TavroSkidmarks>();
        engine::GameObject& car = engine::GameObject::Create("Car");
        // The car stays inactive while its parts are wired. It is activated only after the light,
        // the steering wheel and the maximum angle are set, so the visuals never start half
        // configured.
        car.SetActive(false);
        car.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        hub = &car.AddComponent<TavroCarControllInput>();
        hub->SetEnabled(false);
        engine::GameObject& w = engine::GameObject::Create("Wheel", &car.transform());
        wheel = &w.AddComponent<TavroWheel>();
        wheel->SetEnabled(false);
        hub->wheels.emplace_back(wheel);
        engine::GameObject& light = engine::GameObject::Create("BrakeLight", &car.transform());
        light.AddComponent<render::MeshRenderer>().material = std::make_shared<render::Material>();
        engine::GameObject& steeringWheel = engine::GameObject::Create("SteeringWheel", &car.transform());
        visuals = &car.AddComponent<TavroCarVisuals>();
        visuals->brakeLightsTransform.emplace_back(&light.transform());
        visuals->steeringTavroWheel = &steeringWheel;
        visuals->steeringTavroWheelMaxAngle = 90.0f;
        car.SetActive(true);

        auto& ground = engine::GameObject::Create("Ground").AddComponent<engine::BoxCollider>();
        if (material) ground.SetSharedMaterial(material);
        // The wheel's own step is off, so the compression, the contact and the spin written here
        // stay as they are through every later frame.
        wheel->compression = 0.5f;
        wheel->hit1.collider = &ground;
        wheel->angularVelocity = 5.0f;
        world.RunFrame();
    }
    // Reads the first brake light only. An intensity that was never written gives -1, which none
    // of the expected values equals, so a missing write fails the test. The renderer list is not
    // filled by this fixture, which sets only the transforms; the visuals must have filled it by
    // the end of the constructor's frame.
    float Intensity() const
    {
        return visuals->brakeLightRenderers.front()->material->GetFloat("_Intensity").value_or(-1.0f);
    }

    // Declared first, so the world exists before the constructor body creates objects in it and is
    // destroyed after the references below.
    engine::TestWorld world;
    engine::Ref<TavroSkidmarks> holder;
    engine::Ref<TavroCarControllInput> hub;
    engine::Ref<TavroWheel> wheel;
    engine::Ref<TavroCarVisuals> visuals;
};

TEST(CarVisuals, BrakeLightsRiseAndFallByTheirRateAFrame)
{
    VisualCar car;
    car.hub->actualBrake = 1.0f;
    car.world.RunFrames(5);
    EXPECT_NEAR(car.Intensity(), 1.0f, 1e-5f) << "five frames at 0.2";
    // Thirty more steps of 0.2 would add 6 and reach 7, so a reading of 5 shows the cap.
    car.world.RunFrames(30);
    EXPECT_NEAR(car.Intensity(), 5.0f, 1e-5f) << "at most 5";
    car.hub->actualBrake = -1.0f;
    car.world.RunFrames(3);
    EXPECT_NEAR(car.Intensity(), 5.0f, 1e-5f) << "a negative brake changes nothing";
    // Exactly zero is what lets the light fall: 5 less two steps of 0.2 is 4.6.
    car.hub->actualBrake = 0.0f;
    car.world.RunFrames(2);
    EXPECT_NEAR(car.Intensity(), 4.6f, 1e-5f);

    // The intensity carries over from the frames above. One more step down from 4.6 still leaves
    // it well over 1, so the colour is white even though the brake passed in is 0.
    car.visuals->shaderParameterType = TavroCarVisuals::ShaderParameterType::Color;
    car.visuals->brakeLight(0.0f);
    EXPECT_EQ(car.visuals->brakeLightRenderers.front()->material->GetColor("_Intensity"), engine::Color::white)
        << "a colour light is fully on from 1";
}

TEST(CarVisuals, AComputerCarsSteeringWheelFollowsAtThreeHundredthsAFrame)
{
    VisualCar car;
    car.hub->carPilot = false;
    car.hub->inputSteer = 1.0f;
    // Ten frames at 0.03 bring the followed steering to 0.3 of the full input. With a maximum
    // angle of 90 degrees that is a turn of 27, in the negative direction, which reads as 333
    // because the angle is reported within 0 to 360.
    car.world.RunFrames(10);
    EXPECT_NEAR(car.visuals->lastSteering, 0.3f, 1e-4f);
    EXPECT_NEAR(car.visuals->steeringTavroWheel->transform().localEulerAngles().z, 360.0f - 27.0f, 0.01f);
}

TEST(CarVisuals, EmptyRecordsTakeTheMaterialsTheyAreNamedAfter)
{
    struct Case {
        const char* name;
        float friction;
        // A pointer to member names the record without needing a holder, since each case builds
        // its own car and holder later.
        TavroSkidmarks::TavroPhysicsMaterials TavroSkidmarks::*filled; // null: none
    };
    // The first name holds both words in mixed case, so matching must ignore case and must try the
    // combined record before the single ones. Concrete matches no word and fills nothing.
    const Case cases[] = {
        {"Wet_GRASS_sand", 0.5f, &TavroSkidmarks::grassSandPhysicMaterial},
        {"grassverge", 0.5f, &TavroSkidmarks::grassPhysicMaterial},
        {"Sandpit", 0.5f, &TavroSkidmarks::sandPhysicMaterial},
        {"Concrete", 0.9f, nullptr},
        {"Clay", 1.0f, &TavroSkidmarks::trackPhysicMaterial}, // track-like: the track record
    };
    for (const Case& c : cases) {
        auto material = std::make_shared<engine::PhysicMaterial>(c.name, c.friction);
        // A fresh car for each case brings a fresh holder, so no record is left filled by the case
        // before.
        VisualCar car(material);
        // The constructor has already run one frame, so the index is set to the default here and
        // another frame is run to make the visuals look at the material again.
        car.wheel->materialIndex = TavroSkidmarks::kDefault;
        car.world.RunFrame();
        for (auto record : {&TavroSkidmarks::trackPhysicMaterial, &TavroSkidmarks::grassPhysicMaterial,
                            &TavroSkidmarks::sandPhysicMaterial, &TavroSkidmarks::grassSandPhysicMaterial}) {
            // Comparing two truth values checks both directions at once: the expected record must
            // hold the material and the other three must not. With a null expectation all four
            // must stay without it.
            EXPECT_EQ(((*car.holder).*record).physicsMaterials == material, record == c.filled) << c.name;
        }
    }
    // A record that has a material keeps it.
    auto grass = std::make_shared<engine::PhysicMaterial>("Grass", 0.5f);
    VisualCar car(std::make_shared<engine::PhysicMaterial>("MoreGrass", 0.5f));
    // Written after the constructor's frame, so it replaces whatever that frame stored. The next
    // frame meets a different material whose name also contains the word, and must leave this one
    // in place.
    car.holder->grassPhysicMaterial.physicsMaterials = grass;
    car.wheel->materialIndex = TavroSkidmarks::kDefault;
    car.world.RunFrame();
    EXPECT_EQ(car.holder->grassPhysicMaterial.physicsMaterials, grass);
}

} // namespace
