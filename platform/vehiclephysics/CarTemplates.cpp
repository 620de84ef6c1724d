/*
 * Assembles complete cars from class tunings and offers each class to the engine as a template
 * named "Cars/" plus the class name. Registration stores a builder holding its own tuning; when
 * run, it adds the Rigidbody, the body box, the controller and the wheel objects, then input,
 * audio and tyre effects. The wheel numbers travel through the WheelColliders, from which the
 * controller rebuilds its wheel list when it starts.
 */
#include "platform/vehiclephysics/CarTemplates.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehiclephysics/VehicleAudio.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "platform/vehiclephysics/VehicleTireEffects.h"

namespace vehiclephysics {

namespace {

const char* const kWheelNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

} // namespace

void BuildCar(engine::GameObject& root, const VehicleTuning& tuning)
{
    root.tag = "Player"; // every car's root carries the cars' tag
    auto& rigidbody = root.AddComponent<engine::Rigidbody>();
    rigidbody.SetMass(tuning.mass);
    rigidbody.SetNeverSleep(true);

    auto& body = engine::GameObject::Create("Body", &root.transform());
    body.transform().SetLocalPosition(engine::FromBullet(tuning.bodyCenter));
    auto& box = body.AddComponent<engine::BoxCollider>();
    // The tuning stores half extents, so a half width of 0.9 makes a box 1.8 wide.
    box.SetSize(engine::FromBullet(tuning.bodyHalfExtents * 2.0f));
    box.material().name = "CarBody";
    box.material().staticFriction = box.material().dynamicFriction = 0.3f;

    auto& controller = root.AddComponent<VehicleController>(tuning);
    // Only the first four wheels get names of their own; a fifth would be called plain "Wheel".
    for (std::size_t i = 0; i < tuning.wheels.size(); ++i) {
        const WheelTuning& ws = tuning.wheels[i];
        auto& wheelObject =
            engine::GameObject::Create(i < 4 ? kWheelNames[i] : "Wheel", &root.transform());
        wheelObject.transform().SetLocalPosition(engine::FromBullet(ws.position));
        auto& collider = wheelObject.AddComponent<engine::WheelCollider>();
        collider.SetRadius(ws.radius);
        collider.SetSuspensionDistance(ws.suspensionDistance);
        collider.SetSuspensionSpring({ws.spring, ws.damper, 0.5f});
        auto& visual = engine::GameObject::Create("Visual", &wheelObject.transform());
        Wheel wheel;
        wheel.wheelCollider = engine::Ref<engine::WheelCollider>(&collider);
        wheel.wheelTransform = engine::Ref<engine::Transform>(&visual.transform());
        wheel.steer = ws.steer;
        wheel.drive = ws.drive;
        wheel.handbrake = ws.handbrake;
        // The list must be filled before the controller starts: if it were empty, Build would
        // choose steering and drive from the wheel positions instead of these flags.
        controller.wheels.push_back(wheel);
    }
    root.AddComponent<VehicleStandardInput>();
    root.AddComponent<VehicleAudio>();
    root.AddComponent<VehicleTireEffects>();
}

std::vector<std::string> CarTemplatePaths()
{
    std::vector<std::string> paths;
    for (const VehicleTuning& tuning : CarClassTunings()) {
        paths.push_back("Cars/" + tuning.name);
    }
    return paths;
}

void RegisterCarTemplates()
{
    for (const VehicleTuning& tuning : CarClassTunings()) {
        // The lambda captures the tuning by value because it runs long after the loop's reference
        // has gone.
        engine::Templates::Register("Cars/" + tuning.name, [tuning](engine::GameObject& root) { BuildCar(root, tuning); });
    }
}

} // namespace vehiclephysics
