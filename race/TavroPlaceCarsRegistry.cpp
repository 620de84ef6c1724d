// TavroPlaceCars after the start: cars that join a running race and cars that leave it.

#include "race/TavroPlaceCars.h"

#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroManager.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroPlayerControls.h"

#include <algorithm>

namespace {

using CarList = std::vector<engine::Ref<TavroCarControllerAI>>;

// Compares by object identity, so a template used twice gives two different cars here.
bool Contains(const CarList& list, const TavroCarControllerAI* car)
{
    return std::find(list.begin(), list.end(), car) != list.end();
}

// Removes the first match and leaves the order of the rest intact. One removal is enough for lists
// filled by Join, which looks for the car before it appends.
bool Erase(CarList& list, const TavroCarControllerAI* car)
{
    const auto found = std::find(list.begin(), list.end(), car);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

} // namespace

// Makes the car known in three places: the manager's list, the list of every car already there,
// and the standings. A repeated call adds no second entry, because both appends here are guarded
// and AddOpponent does its own duplicate check. The joining car's own list is not filled here.
void TavroPlaceCars::Join(TavroCarControllerAI& car, TavroManager& manager)
{
    // Copied before the append, so the loop below walks the cars that were there earlier and does
    // not depend on the manager's list staying unchanged while it runs.
    const CarList snapshot = manager.OpponentsVar;
    if (!Contains(manager.OpponentsVar, &car)) {
        manager.OpponentsVar.emplace_back(&car);
    }
    for (const engine::Ref<TavroCarControllerAI>& other : snapshot) {
        // The car can be in the snapshot itself when it was listed before this call, and an entry
        // can be empty; both are passed over.
        if (other && other.get() != &car && !Contains(other->OpponentsVar, &car)) {
            other->OpponentsVar.emplace_back(&car);
            other->UpdateOppQuantity();
        }
    }
    if (TavroStatistics* standings = TavroStatistics::instance()) {
        standings->AddOpponent(&car);
    }
}

// Flags and lists the car, nothing more: it gets no grid slot, pit number, start time or driver
// settings here. A true result means that a car was given; without a manager just the flag is set.
bool TavroPlaceCars::RegisterNewCar(TavroCarControllerAI* car, bool isNetworkCar)
{
    if (!car) {
        engine::Log::Warning("Early exit, the TavroCarControllerAI reference is null");
        return false;
    }
    car->isNetworkCar = isNetworkCar;
    if (TavroManager* manager = Manager()) {
        Join(*car, *manager);
    }
    return true;
}

void TavroPlaceCars::PlayerControlsAsigment(TavroPlayerControls& playercontrols, const TavroControlAsigment& controlAsigments)
{
    // The reference binds to the TavroControlAsigment part of the controls, so the assignment
    // below replaces that part and leaves whatever TavroPlayerControls adds to it.
    TavroControlAsigment& own = playercontrols;
    // These two values must be copied out first, since the whole-object assignment overwrites
    // them. A reference to the string would read the new value instead of the car's own.
    const std::string clutchButton = own.clutchButton;
    const bool useCarInputControls = own.useCarInputControls;
    own = controlAsigments;
    own.clutchButton = clutchButton;
    own.useCarInputControls = useCarInputControls;
}

namespace {

// A human car carrying the racing package's player controls takes the player's control set,
// unless the set says to keep the car's own.
void CopyControlSet(TavroCarControllerAI& car, const TavroOtherPlayers& controls)
{
    TavroCarControllInput* hub = car.GetCarInputs();
    TavroPlayerControls* own = hub ? hub->GetPlayerControls() : nullptr;
    // The car keeps its own controls when it has none to fill, when no set was given, or when the
    // set asks for it. A set that gets past this line has useCarInputControls false, so a car
    // whose own flag is true still has true after the copy.
    if (!own || !controls.controlAsigments || controls.controlAsigments->useCarInputControls) return;
    TavroPlaceCars::PlayerControlsAsigment(*own, *controls.controlAsigments);
}

} // namespace

// Enters a car that already exists as a human's car. Nothing in this body claims a grid slot or
// writes myGridPosition; the template overload gets both from AddNewCar. The pit and player
// counters do advance.
void TavroPlaceCars::AddNewPlayerCar(TavroCarControllerAI& player, const TavroOtherPlayers& controls,
                                     const std::string& driverName)
{
    // Dropping the held configuration first makes the Settings call on the next line take it
    // afresh.
    _loadedStettings.Reset();
    TavroLevelLoadVariables& settings = Settings();
    if (TavroManager* manager = Manager()) {
        Join(player, *manager);
    }
    TavroCarControllInput* hub = player.GetCarInputs();
    if (hub) hub->carPilot = true;
    player.isPlayer = true;
    // A demonstration puts the computer at the wheel of the player's car, as on the grid.
    if (settings.AIcarDemo) {
        if (hub) hub->carPilot = false;
        player.isPlayer = false;
    }
    player.respawnHeight = settings.respawnHeight;
    player.respawnOutOfLimitMaxDistance = settings.respawnOutOfLimitMaxDistance;
    // The car gets the number before the counter moves on: with pitNumber at 3 this car has 3 and
    // the next one 4.
    player.pitNumber = pitNumber;
    ApplyRollingStart(player);
    ++pitNumber;
    // A late car is timed from the end of the countdown, not from the moment it joined. If it
    // joins before that, StartRaceCounter sets the time again for the cars in the standings.
    player.SetStartTime(TavroStatistics::raceStartTime);
    player.playerNumber = playerCounts++;
    player.SetEnabled(true);
    // A car without a hub or with external physics skips this block, so its fuel use and gear
    // shifting are not set here.
    if (TavroDrivetrain* drivetrain = hub && !player.isExternalCarPhysics ? hub->GetDrivetrain() : nullptr) {
        drivetrain->fuelConsumptionMultiplier = settings.fuelComsumptionMultiplier;
        drivetrain->automatic = controls.automaticGearShifting;
        drivetrain->automaticClucth = controls.automaticClutch;
    }
    player.resetTime = settings.respawnTime;
    player._resetTime1 = settings.unstuckTime;
    player.respawnAtWP = settings.respawnAtWP;
    player.respawn = settings.respwanActive;
    if (hub) hub->controllerInputDigital = controls.controlDigital;
    player.driverName = controls.playerName;
    player.autoBrake = controls.autoBrake;
    player.autoSteering = controls.autoSteering;
    player.autoThrottle = controls.autoThrottle;
    player.overrideNitroInput = settings.overrideNitroInputPlayer;
    if (hub) hub->startEngine = controls.startEngineOnStart;
    CopyControlSet(player, controls);
    // LoadAI gets a copy, so nothing it does to the list can reach the configuration shared with
    // later cars.
    std::vector<DriversSettings> driverSettings = settings.driverSettings;
    LoadAI(player, driverName, driverSettings);
    EnableTracker(player);
}

// The common part of both template overloads: it picks a slot, builds the object, lists the car
// and numbers it. Callers must test for null, which stands for no usable slot, no pit left, an
// unknown template or an object without a TavroCarControllerAI.
TavroCarControllerAI* TavroPlaceCars::AddNewCar(const std::string& carTemplate, bool isAI)
{
    Settings(); // the configuration is taken when none is held yet
    // The lowest free slot wins, so a place given back by RemoveCar is filled first. With
    // usedGridPosition {true, false, true} lastGridPosition becomes 1. When every entry is taken,
    // lastGridPosition keeps its value and the car goes on from there.
    if (const auto free = std::find(usedGridPosition.begin(), usedGridPosition.end(), false); free != usedGridPosition.end()) {
        lastGridPosition = static_cast<int>(free - usedGridPosition.begin());
        *free = true;
    }
    // Slot n stands at GridPositions[n + 1]. With five entries the highest slot that passes is 3,
    // as 3 + 1 is still below 5. The entry itself may also be empty.
    if (lastGridPosition < 0 || lastGridPosition + 1 >= static_cast<int>(GridPositions.size()) ||
        !GridPositions[lastGridPosition + 1]) {
        return nullptr;
    }
    // The last pit is still usable: with finalPitNumber 10, a pitNumber of 10 passes and 11 is
    // refused. Without active pits there is no such limit.
    if (TavroWPManagerRef && TavroWPManagerRef->pitsActive && TavroWPManager::finalPitNumber < pitNumber) {
        return nullptr;
    }
    if (!engine::Templates::Exists(carTemplate)) {
        engine::Log::Error("The car template '{0}' does not exist; no car is added", carTemplate);
        return nullptr;
    }
    const engine::Transform& slot = *GridPositions[lastGridPosition + 1];
    engine::GameObject& object = engine::Instantiate(carTemplate, slot.position(), slot.rotation());
    object.SetActive(true);
    auto* car = object.GetComponent<TavroCarControllerAI>();
    if (!car) {
        // The object is already in the scene at this point, so it has to be taken out again before
        // giving up.
        engine::Destroy(object);
        return nullptr;
    }
    if (TavroManager* manager = Manager()) {
        Join(*car, *manager);
    }
    if (TavroCarControllInput* hub = car->GetCarInputs()) {
        hub->carPilot = !isAI;
    }
    car->isPlayer = !isAI;
    car->pitNumber = pitNumber;
    // Stored before the counter moves on, because RemoveCar uses this number to free the slot.
    car->myGridPosition = lastGridPosition;
    ++lastGridPosition;
    ++pitNumber;
    car->SetStartTime(TavroStatistics::raceStartTime);
    return car;
}

// AddNewCar has already listed the car and set its slot, pit number and start time, so none of
// that is repeated here; a second increment would skip a pit. Unlike the overload for an existing
// car, this one works with the configuration already held.
TavroCarControllerAI* TavroPlaceCars::AddNewPlayerCar(const std::string& carTemplate, const TavroOtherPlayers& controls,
                                                      const std::string& driverName)
{
    TavroCarControllerAI* car = AddNewCar(carTemplate, false);
    if (!car) {
        return nullptr;
    }
    TavroLevelLoadVariables& settings = Settings();
    TavroCarControllInput* hub = car->GetCarInputs();
    if (hub) hub->carPilot = true;
    car->isPlayer = true;
    ApplyRollingStart(*car);
    car->respawnHeight = settings.respawnHeight;
    car->respawnOutOfLimitMaxDistance = settings.respawnOutOfLimitMaxDistance;
    car->playerNumber = playerCounts++;
    car->SetEnabled(true);
    car->resetTime = settings.respawnTime;
    car->_resetTime1 = settings.unstuckTime;
    car->respawnAtWP = settings.respawnAtWP;
    car->respawn = settings.respwanActive;
    if (hub) hub->controllerInputDigital = controls.controlDigital;
    car->driverName = controls.playerName;
    car->autoBrake = controls.autoBrake;
    car->autoSteering = controls.autoSteering;
    car->autoThrottle = controls.autoThrottle;
    car->overrideNitroInput = settings.overrideNitroInputPlayer;
    if (hub) hub->startEngine = controls.startEngineOnStart;
    CopyControlSet(*car, controls);
    std::vector<DriversSettings> driverSettings = settings.driverSettings;
    LoadAI(*car, driverName, driverSettings);
    EnableTracker(*car);
    return car;
}

TavroCarControllerAI* TavroPlaceCars::AddNewAICar(const std::string& carTemplate, engine::Color, const std::string& driverName,
                                                  std::vector<DriversSettings>* specificDriverSetting)
{
    TavroCarControllerAI* car = AddNewCar(carTemplate, true);
    if (!car) {
        return nullptr;
    }
    TavroLevelLoadVariables& settings = Settings();
    TavroCarControllInput* hub = car->GetCarInputs();
    ApplyRollingStart(*car);
    if (hub) hub->carPilot = false;
    car->isPlayer = false;
    car->SetEnabled(true);
    car->threeWideStyle = settings.threeWideStyle;
    car->respawnHeight = settings.respawnHeight;
    car->respawnOutOfLimitMaxDistance = settings.respawnOutOfLimitMaxDistance;
    if (hub) hub->controllerInputDigital = false;
    if (TavroDrivetrain* drivetrain = hub && !car->isExternalCarPhysics ? hub->GetDrivetrain() : nullptr) {
        drivetrain->fuelConsumptionMultiplier = settings.fuelComsumptionMultiplier;
        // Both gear fields are set together so that they agree from the start.
        drivetrain->gear = drivetrain->gearWanted = TavroDrivetrain::kFirst;
    }
    car->resetTime = settings.respawnTime;
    car->_resetTime1 = settings.unstuckTime;
    car->overrideNitroInput = settings.overrideNitroInputAI;
    car->respawnAtWP = settings.respawnAtWP;
    car->respawn = settings.respwanActive;
    // A list brought by the caller replaces the configured drivers for this car.
    LoadAI(*car, driverName, specificDriverSetting ? *specificDriverSetting : settings.driverSettings);
    EnableTracker(*car);
    return car;
}

// Enters an existing car as a computer's car. It therefore joins and takes its pit number here,
// work that AddNewCar does for the template overload. A null car returns before any counter moves.
TavroCarControllerAI* TavroPlaceCars::AddNewAICar(TavroCarControllerAI* AI, engine::Color, const std::string& driverName,
                                                  std::vector<DriversSettings>* specificDriverSetting)
{
    if (!AI) {
        return nullptr;
    }
    TavroLevelLoadVariables& settings = Settings();
    if (TavroManager* manager = Manager()) {
        Join(*AI, *manager);
    }
    TavroCarControllInput* hub = AI->GetCarInputs();
    if (hub) hub->carPilot = false;
    AI->isPlayer = false;
    AI->respawnHeight = settings.respawnHeight;
    AI->respawnOutOfLimitMaxDistance = settings.respawnOutOfLimitMaxDistance;
    AI->pitNumber = pitNumber++;
    AI->SetStartTime(TavroStatistics::raceStartTime);
    ApplyRollingStart(*AI);
    AI->overrideNitroInput = settings.overrideNitroInputAI;
    AI->SetEnabled(true);
    AI->threeWideStyle = settings.threeWideStyle;
    if (hub) hub->controllerInputDigital = false;
    AI->resetTime = settings.respawnTime;
    AI->_resetTime1 = settings.unstuckTime;
    AI->respawnAtWP = settings.respawnAtWP;
    AI->respawn = settings.respwanActive;
    LoadAI(*AI, driverName, specificDriverSetting ? *specificDriverSetting : settings.driverSettings);
    EnableTracker(*AI);
    return AI;
}

bool TavroPlaceCars::RemoveCar(TavroCarControllerAI* car)
{
    return RemoveCar(car, true);
}

// Undoes Join and gives the numbers back. A null car or one that no list holds returns false
// before the counters are touched, so a second call for the same car does not lower them again.
bool TavroPlaceCars::RemoveCar(TavroCarControllerAI* car, bool destroy)
{
    if (!car) {
        return false;
    }
    // The car was in the race when any list held it. (Judging by the last remaining car's list
    // alone made the result depend on list order and left a car nobody else listed, or the
    // only car, in the scene with its slot taken.)
    bool wasListed = false;
    if (TavroManager* manager = Manager()) {
        // Done before the loop copies the list, so the loop visits the cars that remain.
        wasListed = Erase(manager->OpponentsVar, car);
        for (const engine::Ref<TavroCarControllerAI>& other : CarList(manager->OpponentsVar)) {
            if (other && other.get() != car) {
                // Erase stands left of the || so that it runs for each car. The other way round,
                // the first success would short-circuit the rest and leave the car in their lists.
                // The same holds for the standings below.
                wasListed = Erase(other->OpponentsVar, car) || wasListed;
                other->UpdateOppQuantity();
            }
        }
    }
    if (TavroStatistics* standings = TavroStatistics::instance()) {
        wasListed = standings->RemoveOpponent(car) || wasListed;
    }
    if (!wasListed) {
        return false;
    }
    --lastGridPosition;
    --pitNumber;
    // A number outside the list frees nothing. A freed entry becomes available to the search in
    // AddNewCar.
    if (car->myGridPosition >= 0 && car->myGridPosition < static_cast<int>(usedGridPosition.size())) {
        usedGridPosition[car->myGridPosition] = false;
    }
    // Comes last because myGridPosition is read from the car just above. With destroy false the
    // object stays in the scene, but out of the race.
    if (destroy) {
        engine::Destroy(car->gameObject());
    }
    return true;
}
