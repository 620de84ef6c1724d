#pragma once

// The race cars of the racing package's own car stack: per class a car whose wheels,
// drivetrain, controls, sound and visual effects are the package's, with the race engine's
// hub, race component and tracker on top. "Cars/<class>Package" for a human's car,
// "Cars/<class>PackageAI" for a computer's. The class's body, mass, wheel places, engine and
// gearbox come from the game's own tuning of that class.
//
// Physics-step order on such a car. The engine calls FixedUpdate in scene order (the root's
// components in the order they were added, then the children), so it is fixed here:
//   1. TavroCarControllInput    the hub: measures the car, copies the requested pedals into the
//                               actual ones (anti-lock may release the brake), and writes brake,
//                               handbrake and steering into every wheel (stability control may
//                               brake one rear wheel)
//   2. TavroCarControllerAI     the race record and the computer driver: requests for the next
//                               step
//   3. TavroDrivetrain          shifts, and drives the powered wheels' spin from the actual
//                               throttle
//   4. TavroWheel (children)    ground, suspension, slip and tyre forces into the body, with the
//                               inputs the hub wrote in this same step
// The physics step follows all of them. TavroPlayerControls, TavroSoundController and
// TavroCarVisuals run per frame.

#include "foundation/GameConstants.h"
#include "platform/audio/AudioClip.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class GameObject;
}
namespace vehiclephysics {
struct VehicleTuning;
}

// The clips a package car's sound plays; an empty one leaves its layer silent.
struct PackageCarSounds {
    audio::ClipPtr engine, wind, skid, gravel, grass, brake, gears, tireBump, startEngine, crashLow, crashHigh;
    // The engine loop's recording speed: the engine layer plays it at rpm / engineLoopRpm.
    float engineLoopRpm = 3000.0f;
};

// The package car's own handling, measured by `zorvex vehiclecal --vehicle package`, in
// multiples of gravity; the computer driver plans corners and braking from it.
struct PackageHandling {
    const char* carClass;
    float lateralG;
    float brakingG;
};
const std::array<PackageHandling, 5>& MeasuredPackageHandling();

// Builds the package car of a tuning onto root; sounds may be null (a silent car).
void BuildPackageCar(engine::GameObject& root, const vehiclephysics::VehicleTuning& tuning,
                     const PackageCarSounds* sounds);

std::string PackageCarTemplatePath(GameConstants::CarTypes car, bool computer);

// A package car's state at a glance: upright (its up axis within 60 degrees of the world's),
// and every number of its body, wheels and drivetrain finite. False for a car without the stack.
struct PackageCarState {
    bool upright = false;
    bool finite = false;
};
PackageCarState InspectPackageCar(const engine::GameObject& car);

// Registers both templates of every class and the effects they use ("Efectos/BackFireParticles",
// "Efectos/TireSmoke"), again after an engine reset. addOn runs on every new car after it is
// built (the race scene adds the car's look there); sounds gives the clips of the moment.
void RegisterPackageCarTemplates(std::function<void(engine::GameObject&, GameConstants::CarTypes)> addOn = {},
                                 std::function<PackageCarSounds(GameConstants::CarTypes)> sounds = {});
