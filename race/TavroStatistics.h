#pragma once

// The standings and start authority of a track scene. It holds every car at the start gate
// (canRace) until the countdown ends, runs the countdown in one-second steps, and every frame
// sorts the race's cars into race order, writes each car's race position and raises the position
// events. It also follows one car (CurrentCar, the car the chase camera follows) and relays that
// car's lap completions.

#include "platform/engine/Engine.h"

#include <cstdint>
#include <vector>

class TavroCarCamera;
class TavroCarControllerAI;
class TavroManager;

class TavroStatistics : public engine::Behaviour {
public:
    using CarList = std::vector<engine::Ref<TavroCarControllerAI>>;

    // ---- Shared by the whole process; the next scene's standings close the gate again ----
    inline static int totalLaps = 5;
    inline static float startTime1 = 0.0f;
    inline static engine::Ref<TavroCarControllerAI> CurrentCar;
    inline static bool canRace = false;
    inline static float raceStartTime = 0.0f; // when the last countdown ended
    inline static int racePositionFlag = 0;

    engine::Ref<TavroCarCamera> carCameraScript;
    int currentCarPosition = 0;
    CarList OpponentsVar; // the standings: every racing car, in race order after each sort
    int CountdownToStartRace = 4;
    bool dontAddCops = true;
    engine::Ref<TavroManager> manager;
    engine::Event<> onRaceStart;
    engine::Event<int> onCurrentCarLapCompleted;
    engine::Event<bool> onCurrentCarWrongWay;
    engine::Event<int> onCurrentCarPositionChange;
    engine::Event<> onStartingInitialCount;
    engine::Event<int> onInitialCounting;
    engine::Event<int, int> onRacePositionChanged; // old, new position
    engine::Event<> onRacePositionChangedAnyCar;
    engine::Event<> onCurrentCarChanged;
    bool startRaceManually = false;
    engine::Ref<TavroCarControllerAI> _lastCurrentCar;

    // The scene's standings; when none is registered the first one of the loaded scenes.
    static TavroStatistics* instance();
    static bool GetCanRace() { return canRace; }
    static void SetCanRace(bool flag) { canRace = flag; }
    static TavroCarControllerAI* GetCurrentCar();
    CarList& GetAllDriversList() { return OpponentsVar; }
    float TimerStart() const;

    void AddOpponent(TavroCarControllerAI* newOpp);
    bool RemoveOpponent(TavroCarControllerAI* car);
    // Rebuilds the standings from the track manager's list of all cars.
    void InitializeDriverList();
    // Releases a countdown that waits for a manual start.
    void StartTheRace();
    // One frame update of the scene's standings, at once.
    static void ForceStandingsUpdate();
    void TriggerCurrentCarLapCompletedEvent();
    void TriggerWrongWayEvent(bool wrongWay);

    // Race order: finished cars first by total time, then running cars by race-order value.
    // Negative when car 1 goes first.
    static int CompareOppPosition(const TavroCarControllerAI& aiCar1, const TavroCarControllerAI& aiCar2);
    void GetPosition();
    void UpdateDriversPositions();
    void SearchMyPosition();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    inline static engine::Ref<TavroStatistics> _instance;

    void FrameUpdate();
    engine::Routine StartRaceCounter();
    // Whether a car takes part in the standings at all.
    static bool RunsOnKnownPhysics(const TavroCarControllerAI& car);

    std::uint64_t relayedLap_ = 0;
};
