#include "race/TavroRaceCar.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "foundation/TuningTables.h"
#include "platform/vehiclephysics/CarTemplates.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleTuning.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllInputRavel.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroNavigateTWaypoints.h"

#include <cmath>

const std::array<MeasuredHandling, 5>& MeasuredCarHandling()
{
    // `vehiclecal`, seed 1: steady cornering on a 40 m radius, mean braking from 30 m/s.
    static const std::array<MeasuredHandling, 5> table{{
        {"SuperLateModel", 1.05f, 1.34f},
        {"AMod", 0.94f, 1.16f},
        {"CrateLateModel", 1.01f, 1.25f},
        {"BMod", 0.90f, 1.06f},
        {"StreetStock", 0.82f, 0.97f},
    }};
    return table;
}

void TellDriverTheVehicle(TavroCarControllInputRavel& adapter, TavroCarControllerAI& record,
                          const vehiclephysics::VehicleTuning& tuning)
{
    for (const MeasuredHandling& measured : MeasuredCarHandling()) {
        if (tuning.name != measured.carClass) continue;
        adapter.kfriction = {measured.lateralG / kReferenceCorneringFactor, measured.brakingG};
    }
    // The downforce term of the braking model is ground effect times lift plus four times the
    // wing; the vehicle has one downforce coefficient, carried here by the lift alone.
    const float x = 1.5f * adapter.groundEffectHeight;
    const float groundEffect = 2.0f * std::exp(-3.0f * x * x * x * x);
    adapter.liftCoefficient = tuning.downforceCoefficient / groundEffect;
    adapter.wingCoefficient = 0.0f;
    record.CW = tuning.dragCoefficient;
}

void BuildRaceCar(engine::GameObject& root, const vehiclephysics::VehicleTuning& tuning)
{
    root.tag = "Player";
    root.AddComponent<TavroCarControllInput>();
    auto& record = root.AddComponent<TavroCarControllerAI>();
    auto& adapter = root.AddComponent<TavroCarControllInputRavel>();
    record.TavroCarControllInputRavelInstance = &adapter;
    record.isExternalCarPhysics = true;
    TellDriverTheVehicle(adapter, record, tuning);
    // The placer switches the tracker on once the car is on the grid.
    root.AddComponent<TavroNavigateTWaypoints>().SetEnabled(false);
    vehiclephysics::BuildCar(root, tuning);
    // Computer drivers give full throttle out of every corner: with full traction control the
    // rear steps out without spinning (races of every class on six tracks: about a third of the
    // respawns of the game's 0.4). A human's car gets the player's assists from the race glue.
    if (auto* vehicle = root.GetComponent<vehiclephysics::VehicleController>()) {
        vehicle->tractionControl = kComputerTractionControl;
        vehicle->tireFrictionBalance = GameConstants::DEFAULT_TIRE_FRICTION_BALANCE_NON_WINGED;
    }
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
    for (const vehiclephysics::VehicleTuning& tuning : vehiclephysics::CarClassTunings()) {
        const auto build = [tuning](engine::GameObject& root) { BuildRaceCar(root, tuning); };
        engine::Templates::Register("Cars/" + tuning.name, build);
        engine::Templates::Register("Cars/" + tuning.name + "AI", build);
    }
}
