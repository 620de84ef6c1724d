#pragma once

#include "platform/vehiclephysics/VehicleTuning.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace vehiclephysics {

// Builds a drivable car on root (tagged "Player", the cars' tag): Rigidbody, body collider on the child "Body", four wheels
// ("WheelFL", "WheelFR", "WheelRL", "WheelRR", each with a WheelCollider and a "Visual"
// child), VehicleController, VehicleStandardInput, VehicleAudio and VehicleTireEffects.
void BuildCar(engine::GameObject& root, const VehicleTuning& tuning);

// The template paths of the five classes: "Cars/SuperLateModel" and so on.
std::vector<std::string> CarTemplatePaths();
// Registers the five car templates with the engine (again after an engine reset).
void RegisterCarTemplates();

} // namespace vehiclephysics
