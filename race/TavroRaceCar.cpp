#include "race/TavroRaceCar.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/vehiclephysics/CarTemplates.h"
#include "platform/vehiclephysics/VehicleSpec.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllInputRavel.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroNavigateTWaypoints.h"

void BuildRaceCar(engine::GameObject& root, const vehiclephysics::VehicleSpec& spec)
{
    root.tag = "Player";
    root.AddComponent<TavroCarControllInput>();
    auto& record = root.AddComponent<TavroCarControllerAI>();
    auto& adapter = root.AddComponent<TavroCarControllInputRavel>();
    record.TavroCarControllInputRavelInstance = &adapter;
    record.isExternalCarPhysics = true;
    // The placer switches the tracker on once the car is on the grid.
    root.AddComponent<TavroNavigateTWaypoints>().SetEnabled(false);
    vehiclephysics::BuildCar(root, spec);
    for (const char* name : {"WheelFL", "WheelFR"}) {
        if (engine::Transform* wheel = root.transform().Find(name)) adapter.frontWheels.emplace_back(wheel);
    }
}

std::string RaceCarTemplatePath(GameConstants::CarTypes car, bool computer)
{
    return "Cars/" + std::string(zorvex::EnumName(car)) + (computer ? "AI" : "");
}

void RegisterRaceCarTemplates()
{
    for (const vehiclephysics::VehicleSpec& spec : vehiclephysics::CarClassSpecs()) {
        const auto build = [spec](engine::GameObject& root) { BuildRaceCar(root, spec); };
        engine::Templates::Register("Cars/" + spec.name, build);
        engine::Templates::Register("Cars/" + spec.name + "AI", build);
    }
}
