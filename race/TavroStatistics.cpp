/*
 * Ranks the cars of a race and holds the start until a countdown has run. Awake closes the gate,
 * Start launches the countdown coroutine, and each Update sorts the list and then turns list
 * indices into places, so the sort has to come first. The gate, the start time and the followed
 * car are static and outlive a scene, which is why Awake resets the gate and the followed car.
 * Cars enter and leave through AddOpponent and RemoveOpponent or by a rebuild from the manager's
 * list.
 */
#include "race/TavroStatistics.h"

#include "race/TavroCarCamera.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroManager.h"
#include "vehicle/TavroSoundController.h"

#include <algorithm>

TavroStatistics* TavroStatistics::instance()
{
    // The search runs when no instance is held, and its result is kept for later calls.
    if (!_instance) {
        _instance = engine::FindObjectOfType<TavroStatistics>();
    }
    return _instance.get();
}

TavroCarControllerAI* TavroStatistics::GetCurrentCar()
{
    return CurrentCar.get();
}

float TavroStatistics::TimerStart() const
{
    return engine::Time::timeSinceLevelLoad();
}

// A car counts when it is flagged as external physics or its hub has a drivetrain; one with
// neither stays out of the standings.
bool TavroStatistics::RunsOnKnownPhysics(const TavroCarControllerAI& car)
{
    const TavroCarControllInput* hub = car.GetCarInputs();
    return car.isExternalCarPhysics || (hub && hub->GetDrivetrain() != nullptr);
}

// Null, unsupported and already listed cars are ignored without a message. A new car goes to the
// end and gets its proper place at the next sort.
void TavroStatistics::AddOpponent(TavroCarControllerAI* newOpp)
{
    if (!newOpp || !RunsOnKnownPhysics(*newOpp)) {
        return;
    }
    if (std::find(OpponentsVar.begin(), OpponentsVar.end(), newOpp) == OpponentsVar.end()) {
        OpponentsVar.emplace_back(newOpp);
    }
}

bool TavroStatistics::RemoveOpponent(TavroCarControllerAI* car)
{
    const auto found = std::find(OpponentsVar.begin(), OpponentsVar.end(), car);
    // Null is tested as well because a search for null could match an empty entry, which must not
    // count as a removed car.
    if (!car || found == OpponentsVar.end()) {
        return false;
    }
    OpponentsVar.erase(found);
    return true;
}

void TavroStatistics::InitializeDriverList()
{
    CarList list;
    if (TavroManager* tracks = TavroManager::instance()) {
        for (const engine::Ref<TavroCarControllerAI>& car : tracks->OpponentsVar) {
            if (!car || !RunsOnKnownPhysics(*car)) {
                continue;
            }
            const TavroCarControllInput* hub = car->GetCarInputs();
            const bool humanDriven = hub && hub->carPilot;
            // A cop car driven by a human stays in the standings even with dontAddCops set.
            if (car->copMode && dontAddCops && !humanDriven) {
                continue;
            }
            if (std::find(list.begin(), list.end(), car) == list.end()) {
                list.push_back(car);
            }
        }
    }
    // The old list is replaced as a whole, so a car the manager does not hold drops out, and
    // without a manager the standings end up empty.
    OpponentsVar = std::move(list);
    if (!_instance) {
        _instance = this;
    }
}

void TavroStatistics::StartTheRace()
{
    // StartRaceCounter polls this flag each frame and begins counting once it is false.
    startRaceManually = false;
    TavroCarCamera* camera = nullptr;
    if (engine::Transform* parent = transform().parent()) {
        camera = parent->gameObject().GetComponentInChildren<TavroCarCamera>(true);
    }
    if (!camera) {
        camera = carCameraScript.get();
    }
    if (camera) {
        camera->forceFreeCamera = false;
    }
    startTime1 = engine::Time::timeSinceLevelLoad();
}

void TavroStatistics::ForceStandingsUpdate()
{
    if (_instance) {
        _instance->FrameUpdate();
    }
}

void TavroStatistics::TriggerCurrentCarLapCompletedEvent()
{
    if (CurrentCar) {
        onCurrentCarLapCompleted.Invoke(CurrentCar->GetLap());
    }
}

void TavroStatistics::TriggerWrongWayEvent(bool wrongWay)
{
    onCurrentCarWrongWay.Invoke(wrongWay);
}

int TavroStatistics::CompareOppPosition(const TavroCarControllerAI& aiCar1, const TavroCarControllerAI& aiCar2)
{
    // A finished car beats a running one whatever their values, so the two different keys below
    // are not mixed. Total times of 91.5 and 93.0 give -1. Equal keys give 0, and the sort then
    // promises no particular order between the two.
    if (aiCar1._endRace != aiCar2._endRace) {
        return aiCar1._endRace ? -1 : 1;
    }
    const float key1 = aiCar1._endRace ? aiCar1._totalTime : aiCar1._position;
    const float key2 = aiCar2._endRace ? aiCar2._totalTime : aiCar2._position;
    if (key1 < key2) return -1;
    if (key1 > key2) return 1;
    return 0;
}

void TavroStatistics::GetPosition()
{
    UpdateDriversPositions();
    SearchMyPosition();
}

void TavroStatistics::UpdateDriversPositions()
{
    bool changed = false;
    for (std::size_t i = 0; i < OpponentsVar.size(); ++i) {
        TavroCarControllerAI& car = *OpponentsVar[i];
        const int place = static_cast<int>(i) + 1;
        if (car.racePosition == place) {
            continue;
        }
        // Raised before racePosition is overwritten so that the old place can be passed: moving up
        // from 3 to 2 sends (3, 2). TriggerOnPositionChanged further down runs with the new place
        // already stored.
        onRacePositionChanged.Invoke(car.racePosition, place);
        car.racePosition = place;
        if (TavroSoundController* sound = car.GetCarInputs() ? car.GetCarInputs()->GetSoundController() : nullptr) {
            sound->racePosition = place;
        }
        car.TriggerOnPositionChanged();
        changed = true;
    }
    if (changed) {
        onRacePositionChangedAnyCar.Invoke();
    }
}

void TavroStatistics::SearchMyPosition()
{
    const int before = currentCarPosition;
    currentCarPosition = CurrentCar->racePosition;
    if (currentCarPosition != before) {
        onCurrentCarPositionChange.Invoke(currentCarPosition);
    }
}

void TavroStatistics::FrameUpdate()
{
    // The followed car's sound (the racing package's, on a car that carries it) knows it is.
    if (TavroSoundController* sound = CurrentCar && CurrentCar->GetCarInputs() ? CurrentCar->GetCarInputs()->GetSoundController() : nullptr) {
        sound->currentCar = true;
    }
    // While the game is paused or the initial view runs, the order and places stay as they were.
    if (engine::Time::timeScale() == 0.0f || TavroCarCamera::initialView) {
        return;
    }
    // A car destroyed without leaving the registry must not stop the standings.
    std::erase_if(OpponentsVar, [](const engine::Ref<TavroCarControllerAI>& car) { return !car; });
    // The comparison dereferences both entries, so the empty ones must be gone by now.
    std::sort(OpponentsVar.begin(), OpponentsVar.end(),
              [](const engine::Ref<TavroCarControllerAI>& a, const engine::Ref<TavroCarControllerAI>& b) {
                  return CompareOppPosition(*a, *b) < 0;
              });
    // Places are handed out while a car is followed; SearchMyPosition dereferences CurrentCar
    // without a test of its own.
    if (CurrentCar) {
        GetPosition();
    }
    // Moves the lap relay from the old followed car to the new one. Without a camera target the
    // change stays pending, since _lastCurrentCar is not updated. A relayedLap_ of 0 means that no
    // handler is attached.
    if (carCameraScript && carCameraScript->CameraTarget && _lastCurrentCar != CurrentCar) {
        onCurrentCarChanged.Invoke();
        if (_lastCurrentCar && relayedLap_ != 0) {
            _lastCurrentCar->onLapCompleted.Remove(relayedLap_);
        }
        relayedLap_ = 0;
        if (CurrentCar) {
            relayedLap_ = CurrentCar->onLapCompleted.Add([this] { TriggerCurrentCarLapCompletedEvent(); });
        }
        // Reports the new car's lap at once instead of waiting for it to finish one.
        TriggerCurrentCarLapCompletedEvent();
        _lastCurrentCar = CurrentCar;
    }
}

engine::Routine TavroStatistics::StartRaceCounter()
{
    while (TavroCarCamera::initialView) {
        co_await engine::NextFrame();
    }
    onStartingInitialCount.Invoke();
    while (!canRace) {
        if (startRaceManually) {
            co_await engine::NextFrame();
            continue;
        }
        co_await engine::WaitForSeconds(1.0f);
        // With CountdownToStartRace at 4 this raises 1, 2, 3 and 4 a second apart. Together with
        // the second before the loop, the gate opens about five seconds after counting begins.
        for (int n = 1; n <= CountdownToStartRace; ++n) {
            onInitialCounting.Invoke(n);
            co_await engine::WaitForSeconds(1.0f);
        }
        canRace = true;
        raceStartTime = engine::Time::timeSinceLevelLoad();
        // Walks a copy, so a change to the standings during the loop cannot invalidate it.
        for (const engine::Ref<TavroCarControllerAI>& car : CarList(OpponentsVar)) {
            if (car) {
                car->SetStartTime(raceStartTime);
            }
        }
        onRaceStart.Invoke();
        co_await engine::WaitForSeconds(1.0f);
        // The value -1 tells listeners, one second after the start, that the count is over.
        onInitialCounting.Invoke(-1);
        co_await engine::NextFrame();
    }
}

void TavroStatistics::Awake()
{
    canRace = false;
    _instance = this;
    // The followed car of a previous track scene is no car of this race.
    CurrentCar.Reset();
    manager = TavroManager::instance();
}

void TavroStatistics::Start()
{
    startTime1 = engine::Time::timeSinceLevelLoad();
    if (!carCameraScript) {
        carCameraScript = engine::FindObjectOfType<TavroCarCamera>();
    }
    StartCoroutine(StartRaceCounter());
}

void TavroStatistics::Update()
{
    FrameUpdate();
}

void TavroStatistics::OnDestroy()
{
    // The handler captures this object, so it must be detached before the object goes; the car may
    // live on.
    if (_lastCurrentCar && relayedLap_ != 0) {
        _lastCurrentCar->onLapCompleted.Remove(relayedLap_);
    }
    relayedLap_ = 0;
}
