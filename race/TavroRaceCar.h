#pragma once

// The game's race cars: the vehicle physics' car of a class carrying the race engine's parts.
//
// Physics-step order on a car. The engine calls FixedUpdate in the order the components were
// added, so the order is fixed here, and only here:
//   1. TavroCarControllInput       the hub: measures the speed and body velocity that the last
//                                  physics step left, and copies the requested pedals into the
//                                  actual ones
//   2. TavroCarControllerAI        the race record and the computer driver: reads the fresh
//                                  measurements and writes its requests into the hub
//   3. TavroCarControllInputRavel  the adapter: feeds the VehicleController from the hub
//   4. VehicleController           applies the inputs; the physics step follows all of them
//   5. VehicleStandardInput        a human's hands, taken by the controller in the next step
// The driver's throttle and brake reach the controller one step after it asked for them (the hub
// copied them before the driver ran); its steering reaches it in the same step.

#include "foundation/GameConstants.h"

#include <array>
#include <string>

namespace engine {
class GameObject;
}
namespace vehiclephysics {
struct VehicleTuning;
}
class TavroCarControllInputRavel;
class TavroCarControllerAI;

// What the vehicle physics measures of a class (its `vehiclecal` run), in multiples of gravity.
struct MeasuredHandling {
    const char* carClass;
    float lateralG; // steady cornering
    float brakingG; // mean deceleration under full brake
};
const std::array<MeasuredHandling, 5>& MeasuredCarHandling();

// The cornering factor (drawn per driver from the balance table, 1.3 Easy to 1.68 Insane) at
// which a driver plans corners at exactly the car's measured grip; faster drivers slide.
inline constexpr float kReferenceCorneringFactor = 1.5f;

// Traction control of the vehicle on the race car templates.
inline constexpr float kComputerTractionControl = 1.0f;

// A car this far (metres) beyond a track limit is put back onto the racing line. On these
// ovals that is deep in the infield: a car steering back from there towards the track can end
// up pinned against another one, and a car driving round in there is no longer racing. Every
// race the game builds sets it (the race record's default 0 switches the respawn off).
inline constexpr float kRespawnOutOfLimitDistance = 12.0f;

// Tells the driver the vehicle it drives: cornering grip (measured grip over the reference
// cornering factor), braking grip, downforce and drag.
void TellDriverTheVehicle(TavroCarControllInputRavel& adapter, TavroCarControllerAI& record,
                          const vehiclephysics::VehicleTuning& tuning);

// Adds the race parts and then the vehicle of tuning to root, in the order above. The root is
// tagged "Player", the tag by which the respawn recognises a car.
void BuildRaceCar(engine::GameObject& root, const vehiclephysics::VehicleTuning& tuning);

// "Cars/<class>" for a human's car and "Cars/<class>AI" for a computer's.
std::string RaceCarTemplatePath(GameConstants::CarTypes car, bool computer);

// Registers both templates of every class (again after an engine reset). They replace the
// vehicle physics' bare cars of the same path.
void RegisterRaceCarTemplates();
