#pragma once

// The race component of every car (the player's, each computer car, another player's car): the
// car's race record (laps, times, positions, finish) with its events, and the computer driver
// that steers, throttles, brakes and picks gears whenever no human drives the car.
//
// The record and lifecycle live in TavroCarControllerAI.cpp; the driver is split by concern:
// speed and braking (TavroCarControllerAISpeed.cpp), steering (...Steering.cpp), recovery when
// stuck or flipped (...Recovery.cpp), opponents and overtaking (...Opponents.cpp).
//
// Everything is single precision on purpose: the driver's tuning depends on float arithmetic,
// for example "no hill" is the largest float, whose crest limit overflows to infinity.
//
// Race times (lap starts, the countdown, the drivers' timers) are read from the track scene's
// clock, engine::Time::timeSinceLevelLoad(): a float of the time since the process started
// would round differently for a race started later, and a seed would not give the same race
// after another one.

#include "foundation/DriversSettings.h"
#include "foundation/PlayerPreferences.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

#include <array>
#include <bit>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Rigidbody;
}

class TavroCarControllInput;
class TavroCarControllInputRavel;
class TavroDrivetrain;
class TavroNavigateTWaypoints;
class TavroManager;
class TavroWPManager;

class TavroCarControllerAI : public engine::Behaviour {
public:
    using SubTrackChooseModes = ::SubTrackChooseModes;
    using TransformList = std::vector<engine::Ref<engine::Transform>>;

    // ---- Race record and tuning ----
    int pitNumber = 5;
    std::string driverName = "Player";
    PlayerPreferences::CarData::SkinData SkinData;
    float AggressivenessOnBrake = 1.2f;
    float speedSteeringFactor = 3.5f;
    float LOOKAHEAD_FACTOR = 0.33f;
    float CorneringSpeedFactor = 0.85f;
    float maxDriftAngle = 0.00001f;
    float steeringDriftFactor = 0.5f;
    float driftingThrotleFactor = 0.5f;
    float sideAvoidingFactor = 0.33f;
    float collisionSideFactor = 0.33f;
    float overtakeFactor = 0.33f;
    float overtakeSpeedDiference = 1.0f;
    float humanError = 0.05f;
    float overtakeOffsetIncrementMin = 0.005f;
    float overtakeOffsetIncrementMax = 0.03f;
    float shifFactor = 0.4f;
    float FullAccelMaring = 2.0f;
    float frontCollDist = 300.0f;
    float backCollDist = 50.0f;
    float sideMargin = 1.5f;
    float heightMargin = 5.0f;
    float LENGTH_MARGIN = 2.0f;
    float SIDE_MARGIN = 1.0f;
    engine::Ref<engine::Transform> currentWaypointTransform;
    float myDistance = 0.0f;
    std::vector<float> maxSpeed;

    float _steerF = 1.0f;
    engine::Ref<engine::Transform> _myTransform;
    float _overtakeOffsetIncrement = 0.0f;
    engine::Ref<TavroNavigateTWaypoints> _navigateToWaypoints;
    std::vector<float> _kFriction{1.0f, 1.0f};
    float _inputTorque = 0.0f;
    bool _isStuck = false;
    bool _justUnstuck = false;
    float _resetTime1 = 1.0f;
    float _resetTimer1 = 0.0f;
    int _lapIndex = 1;
    float _mass = 0.0f;
    float _position = 0.0f;
    float _maxSteerLock = 0.0f;
    engine::Ref<TavroWPManager> waypointscharged;
    float _ca = 0.0f;
    int _opponentsQty = 0;
    // One byte per flag: the scan reads and writes them for every pair of cars every step.
    using Flags = std::vector<unsigned char>;
    Flags _opponentInFront, _opponentInRight, _opponentInLeft, _opponentColl;
    engine::Ref<TavroCarControllInput> _carInputs;
    bool _overrideAutoBrake = false;
    std::vector<float> _frontDistance, _width, _oppSpeed;
    Flags _overTakeOP;
    bool _opponentToOvertake = false;
    float _gravity = 9.81f;
    float _currentSpeedSqr = 0.0f;
    float _d = 0.0f;
    float _h = 0.2f;
    float _cl = 0.3f;
    float _wingca = 0.0f;
    float _mu = 0.0f;
    float _c = 0.0f;
    float _driftAngle = 0.0f;
    engine::Ref<engine::GameObject> _centerGo;
    engine::Ref<engine::GameObject> _wheelsCenterGo;
    std::vector<float> _sidedist, _catchdist;
    float _carDepth = 0.0f;
    float _carWidth = 0.0f;
    float _overtakeOffsetX = 0.0f;  // overtaking
    float _overtakeOffsetX1 = 0.0f; // car alongside
    float _overtakeOffsetX2 = 0.0f; // track limits
    float _overtakeOffsetX3 = 0.0f; // return to the line
    float _startTime = 0.0f;
    float _elapsedTime = 0.0f;
    float _totalTime = 0.0f;
    bool _onTrack = true;
    bool _runOnce = false;
    bool _endRace = false;
    engine::Vector2 _totalGForce;
    engine::Vector3 _lastVelocity;
    float _brake = 0.0f;
    float _throttle = 0.0f;
    float _steering = 0.0f;
    std::array<int, 3> _opponenetAvoidance{-1, -1, -1};
    engine::Ref<TavroCarControllInputRavel> TavroCarControllInputRavelInstance;
    engine::Ref<TavroDrivetrain> _drivetrain; // the racing package's, on a car that carries one
    std::vector<engine::Ref<TavroCarControllerAI>> OpponentsVar;
    bool respawn = true;
    bool respawnAtWP = true;
    float resetTime = 1.0f;
    float resetTimer = 0.0f;
    float fastestLapTime = 0.0f;
    bool yellowFlag = false;
    bool blueFlag = false;
    int firstWaypointSpdRest = 0;
    int lastWaypointSpdRest = 0;
    float spdLimit = 0.0f;
    bool threeWideStyle = false;
    std::vector<float> lastOvertakeTime;
    float backToLineIncrement = 0.01f;
    float tireBrakeForce = 0.0f;
    float CW = 0.0f;
    bool tireSlipRatio = false;
    bool autoSteering = false;
    bool autoThrottle = false;
    bool autoBrake = false;
    int playerNumber = -1;
    int racePosition = 0;
    int myGridPosition = 0;
    bool copMode = false;
    float copAgressivenessMultiplier = 1.0f;
    bool copPatrolMode = false;
    engine::Ref<TavroCarControllerAI> copCurrentTarget;
    engine::Ref<engine::Transform> currentTrail;
    SubTrackChooseModes subTrackChoosedMode = SubTrackChooseModes::Fastest;
    float raceStartTime = 0.0f;
    float checkPointTimer = 50.0f;
    float targetDistanceFromPlayer = 15.0f;
    float targetDistanceFromPlayerThreshold = 25.0f;
    float minAgressivenesOnBrakeDAC = 0.5f;
    float maxAgressivenesOnBrakeDAC = 1.0f;
    float minCorneringSpeedFactorDAC = 1.0f;
    float maxCorneringSpeedFactorDAC = 2.0f;
    int player1IndexDAC = -1;
    float shiftUpFactor = 0.95f;
    float respawnSpeed = 15.0f;
    bool alwaysRespawn = false;
    float LookAheadConst = 10.0f;
    float offTrackThrottleMulpilier = 1.0f;
    float jumpThrottleMulpilier = 1.0f;
    float jumpThrottleTime = 0.5f;
    float jumpThrottleTimer = 0.0f;
    bool wasJumping = false;
    bool overrideNitroInput = false;
    bool originalAutoBrake = false;
    float lookAheadDistance = 0.0f;
    bool isNetworkCar = false;
    bool isExternalCarPhysics = true; // the game's cars run on the vehicle physics
    float respawnHeight = 0.5f;
    float respawnOutOfLimitMaxDistance = 0.0f;
    bool rollingStart = true;
    float speedOverride = 0.0f;
    std::string carNumber;
    bool isPlayer = false;
    float halfCarWidth = 0.0f;
    float halfCarDepth = 0.0f;
    engine::Ref<engine::Rigidbody> _rigidBodyRef;
    bool hasFinishedRace = false;

    // ---- Events ----
    engine::Event<> onRaceStart;
    engine::Event<> onLapCompleted;
    engine::Event<int> onLapCompletedValue;
    engine::Event<> onRaceEnd;
    engine::Event<> onRespawn;
    engine::Event<> onUnstuck;
    engine::Event<> onUnStucked;
    engine::Event<> onPositionChanged;

    // ---- Engine callbacks ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // ---- Race record ----
    bool IsPlayer() const { return isPlayer; }
    void IsPlayer(bool value) { isPlayer = value; }
    bool HasFinishedRace() const { return hasFinishedRace; }
    void HasFinishedRace(bool value) { hasFinishedRace = value; }

    int GetLap() const;
    void SetLap(int lap) { _lapIndex = lap; }
    float GetPosition() const { return _position; }
    void SetPosition(float position) { _position = position; }
    float GetElapsedTime() const { return _elapsedTime; }
    float GetCurrentLapTime() const;
    std::string GetCurrentLapTimeString() const;
    float GetCurrentTotalRaceTime() const;
    std::string GetCurrentTotalRaceTimeString() const;
    float GetTotalTime() const { return _totalTime; }
    void SetTotalTime(float time) { _totalTime = time; }
    std::string GetTotalTimeString() const;
    float GetStartTime() const { return _startTime; }
    std::string GetStartTimeString() const;
    void SetStartTime(float time);
    void TimerStart();
    void RefreshElapsedTime();
    // The lap line's bookkeeping, called by the waypoint tracker when the car has passed every
    // waypoint of the lap inside the gate: closes the lap's time, starts the next, and for a
    // car still racing advances the lap, adds the time and keeps the fastest lap (a lap shorter
    // than the track's minimum lap time counts but is never the fastest). The tracker then
    // refreshes its own state and calls TriggerOnLapCompleted.
    void RegisterLapCrossing();
    static std::string FormatTimeToString(float elapsedTime);
    bool GetEndRace() const { return _endRace; }
    void SetEndRace(bool flag) { _endRace = flag; }
    const std::string& GetDriverName() const { return driverName; }
    void SetDriverName(std::string newName) { driverName = std::move(newName); }
    std::string GetCarName() const;
    int GetCurrentWaypoint() const;
    int GetCurrentWaypointS() const;
    float GetLapCompletionPercentage() const;
    float GetMaxSpeed() const;
    float GetMaxSpeedEspec(int i) const;
    engine::Transform* GetCenter() const;
    float GetCarDepth() const { return _carDepth; }
    float GetCarSpeed() const;
    float GetTopSpeed() const;
    TavroCarControllInput* GetCarInputs() const { return _carInputs.get(); }
    TavroNavigateTWaypoints* GetNavigateTWaypoints() const { return _navigateToWaypoints.get(); }
    TavroManager* GetManager() const;
    float GetMaxRpms() const;
    // Driven and watched by the computer drivers: on the vehicle physics or the package's
    // drivetrain.
    bool RunsOnKnownPhysics() const { return isExternalCarPhysics || _drivetrain; }
    bool GetIsBrakingOnOpponent() const;
    bool GetStucked() const { return _isStuck; }
    void SetStucked(bool value) { _isStuck = value; }
    void SetUnstuckTime(float time) { _resetTime1 = time; }
    void SetRespawnTimer(float time) { resetTime = time; }
    void SetMaxSteerLockExternalPhysics(float value) { _maxSteerLock = value; }
    float GetMaxSteerLockExternalPhysics() const { return _maxSteerLock; }
    void SetGravity(float value) { _gravity = value; }
    void SetFrictionExtaernalPhysics(std::vector<float> value) { _kFriction = std::move(value); }
    void SetHFactorExternalPhysics(float value) { _h = value; }
    void SetClFactorExternalPhysics(float value) { _cl = value; }
    void SetWingaFactorExternalPhysics(float value) { _wingca = value; }
    void ResetOvertakeOffsets();
    void TavroWheelsCenter(const std::vector<engine::Ref<engine::Transform>>& frontWheels);
    void UpdateOppQuantity();
    int GetNearestWaypoint(const TransformList& waypoint) const;
    void SubTrackChoose();
    void VerifyOnTrack();
    void SetCarCenter();
    void GetOpponents();
    void GeneralCalculations();
    void TriggerOnLapCompleted();
    void TriggerOnPositionChanged();

    // ---- Tuning accessors ----
    float GetAggressivenessOnBrake() const { return AggressivenessOnBrake; }
    void SetAggressivenessOnBrake(float v) { AggressivenessOnBrake = v; }
    float GetSpeedSteeringFactor() const { return speedSteeringFactor; }
    void SetSpeedSteeringFactor(float v) { speedSteeringFactor = v; }
    float GetLookahead_factor() const { return LOOKAHEAD_FACTOR; }
    void SetLookahead_factor(float v) { LOOKAHEAD_FACTOR = v; }
    float GetCorneringSpeedFactor() const { return CorneringSpeedFactor; }
    void SetCorneringSpeedFactor(float v) { CorneringSpeedFactor = v; }
    float GetMaxDriftAngle() const { return maxDriftAngle; }
    void SetMaxDriftAngle(float v) { maxDriftAngle = v; }
    float GetSteeringDriftFactor() const { return steeringDriftFactor; }
    void SetSteeringDriftFactor(float v) { steeringDriftFactor = v; }
    float GetCollisionSideFactor() const { return collisionSideFactor; }
    void SetCollisionSideFactor(float v) { collisionSideFactor = v; }
    float GetOvertakeFactor() const { return overtakeFactor; }
    void SetOvertakeFactor(float v) { overtakeFactor = v; }
    float GetOvertakeSpeedDiference() const { return overtakeSpeedDiference; }
    void SetOvertakeSpeedDiference(float v) { overtakeSpeedDiference = v; }
    float GetHumanError() const { return humanError; }
    void SetHumanError(float v) { humanError = v; }
    float GetOvertakeOffsetIncrementMin() const { return overtakeOffsetIncrementMin; }
    void SetOvertakeOffsetIncrementMin(float v) { overtakeOffsetIncrementMin = v; }
    float GetOvertakeOffsetIncrementMax() const { return overtakeOffsetIncrementMax; }
    void SetOvertakeOffsetIncrementMax(float v) { overtakeOffsetIncrementMax = v; }
    float GetShifFactor() const { return shifFactor; }
    void SetShifFactor(float v) { shifFactor = v; }
    float GetFullAccelMaring() const { return FullAccelMaring; }
    void SetFullAccelMaring(float v) { FullAccelMaring = v; }
    float GetBackCollDist() const { return backCollDist; }
    void SetBackCollDist(float v) { backCollDist = v; }

    // ---- Speed and braking ----
    float GetLookahead() const;
    float GetMaxSpeed(int i, float Radius, const TransformList& Waypoints) const;
    float GetMaxSpeed(int i, float Radius, const TransformList& Waypoints, const std::vector<float>& bankedAngle) const;
    float GetAccel();
    float GetBrake();
    void ControllerAI();
    // The physical constants of the braking and cornering model from the grip and mass.
    void RefreshBrakingConstants();
    void ComputeDownforceConstants();

    // ---- Steering ----
    void SteeringCalculation(const std::array<int, 3>& o);
    float GetSteer(engine::Vector3 targetPoint, engine::Vector3 previousT, const std::array<int, 3>& o,
                   bool useOvertakes, bool onPits);
    float GetSteer(engine::Vector3 targetPoint, const std::array<int, 3>& o, bool useOvertakes);
    engine::Vector2 GetTargetPoint(engine::Vector3 Point, engine::Vector3 prev, const std::array<int, 3>& o,
                                   bool useOvertakes, bool onPits);
    float GetSteerCorrection();
    float SteerSideFilter();

    // ---- Recovery ----
    void CheckIfCarIsFlipped(float dt);
    bool FlipCar();
    bool CheckFlipCar();
    // FlipCar, sent off at the respawn speed when the car always respawns so.
    void PutBackOnTrack();
    void CheckDirection(const std::array<int, 3>& o);
    void UnstuckCar(const std::array<int, 3>& o);
    // The driver step's pause after a reverse-out, while _justUnstuck is on.
    void PauseAfterReversing();

    // ---- Opponents ----
    std::array<int, 3> GetOpponentsAvoidance();
    void CheckOpponentState(int i);
    void GetOpponentWidth(int i);
    static engine::Vector3 RotateAroundPoint(engine::Vector3 point, engine::Vector3 pivot, engine::Quaternion angle);
    float OpponentOvertake(const std::array<int, 3>& o);
    float SteerFilterSCollition(int o);
    float CollisionPreventBrakeFilter(float brake, const std::array<int, 3>& o);

private:
    bool IsDrivenByHuman() const;
    bool RaceOpen() const;
    int TotalLaps() const;
    // The physics step in seconds, never 0 (a step before the first frame reads as one step).
    float StepTime() const;
    // The target gear of the hub stays within the gears the vehicle physics has.
    void SetTargetGear(int gear);
    void ShiftGears();
    void Hold();
    void OutputToHub();
    float TargetSpeed(float limit) const;
    float SpeedLimit(int i, float Radius, const TransformList& Waypoints, const std::vector<float>* bankedAngle) const;
    float LapLength() const;
    // The direction along which opponents' widths are measured: the current waypoint's forward.
    engine::Vector3 WidthAxis() const;
    bool HasCollaborators() const;
    // First frame of a car on the racing package's drivetrain.
    void SetUpPackageDrivetrain();
    void PackageThrottleAid();

    bool _overlapSideways = false; // set by the overtaking step for its final clamp
    // What an opponent scan computes once for all the cars it checks; empty outside a scan.
    // Nothing a check changes moves this car, its centre or its waypoint, nor the clock.
    struct ScanFrame {
        engine::Vector3 position;
        engine::Transform* centre = nullptr;
        std::optional<engine::WorldToLocal> centreFrame;
        // The centre's world position and forward axis, when its frame neither scales nor shears.
        std::optional<std::pair<engine::Vector3, engine::Vector3>> centreAxis;
        std::optional<engine::Vector3> widthAxis;
        std::optional<engine::Quaternion> wheelsTurn;
        float wheelsAngle = 0.0f;
        std::uint64_t step = 0;
        float now = 0.0f;
        float lap = 0.0f;
        float speed = 0.0f;
    };
    std::optional<ScanFrame> _scan;

    // Where a car stands as the other cars' scans read it.
    struct Stance {
        engine::Vector3 position;
        const engine::Transform* centre = nullptr;
        engine::Vector3 centrePosition;
        float carDepth = 0.0f;
    };
    // How far a car watches, and its own length.
    struct Reach {
        float frontCollDist = 0.0f;
        float backCollDist = 0.0f;
        float carDepth = 0.0f;
    };
    // What the other cars' decisions read of this car in a physics step: this car as it stood
    // when the step's first driver began, so that each driver decides from the same world
    // whatever car comes first, and on any thread.
    struct View {
        std::uint64_t step = 0; // 0: outside a step
        Stance stance;
        engine::Vector3 forward;
        engine::Vector3 velocity;
        float speed = 0.0f;
        float speedSqr = 0.0f;
        float distance = 0.0f; // along the lap
        int lap = 0;
        bool onTrack = true;
        bool drivenByHuman = false;
        bool copMode = false;
        bool knownPhysics = false;
        bool onNav = false; // the waypoint tracker's numbers below are there
        int waypointS = 0;
        int track = 0;
        float leftOnCar = 0.0f;
        float rightOnCar = 0.0f;
        float sideways = 0.0f;
    };
    // Taken on the main thread: every car's of the race by the step's first driver, before the
    // batch; another car's on first asking in a step, and outside a step afresh on every asking.
    // A decision in the batch never takes one: a car outside the race's list (none in a race)
    // is seen as it was last seen.
    mutable View _view;
    // The physics step views are kept for, 0 outside a step.
    static std::uint64_t ViewStep() { return engine::Time::inFixedTimeStep() ? engine::Time::fixedStepCount() : 0; }
    const View& ViewOf(const TavroCarControllerAI& other, std::uint64_t step) const
    {
        if (!_deciding && (step == 0 || other._view.step != step)) other.TakeView(step);
        return other._view;
    }
    const View& ViewOf(const TavroCarControllerAI& other) const { return ViewOf(other, ViewStep()); }
    void TakeView(std::uint64_t step) const;

    // What a scan works out of one opponent from where the two cars stand alone.
    struct Sight {
        enum class Kind : unsigned char {
            Far,     // beyond both watched ranges
            Missing, // either car has no centre
            Behind,  // clearly behind and beyond the rear range
            Near,
        };
        Kind kind = Kind::Far;
        engine::Vector3 offset; // the opponent's centre in this car's centre frame
        float distance = 0.0f;
    };
    // Takes this car's frame for a scan into slot (built in place: it holds a world-to-local frame).
    ScanFrame& TakeScanFrame(std::optional<ScanFrame>& slot) const;
    Reach ReachOf() const { return {frontCollDist, backCollDist, _carDepth}; }
    static Stance StanceOf(const TavroCarControllerAI& car);
    // The range cull, then the look at the opponent's centre (inlined: every pair check of every
    // step goes through them).
    [[gnu::always_inline]] static bool WithinWatch(const ScanFrame& scan, const Reach& reach, engine::Vector3 theirPosition, float theirDepth);
    [[gnu::always_inline]] static Sight SeeCentre(const ScanFrame& scan, const Reach& reach, bool theyHaveCentre, engine::Vector3 theirCentre);
    // What one check decides of an opponent: the five flags of its slot.
    struct PairFlags {
        bool inFront = false;
        bool inRight = false;
        bool inLeft = false;
        bool coll = false;
        bool overtake = false;
    };
    // The check of one opponent within a scan, from cleared flags; writes the slot's distances,
    // width, speed and overtake time, returns its flags. Kept in registers until the end: the
    // scan's loop runs it for every pair of cars every step.
    [[gnu::always_inline]] PairFlags CheckPair(std::size_t slot, const TavroCarControllerAI& other, const View& them, ScanFrame& scan);
    void StoreFlags(std::size_t slot, const PairFlags& flags);
    // An opponent's width across the given axis (its length and width mixed by its heading).
    [[gnu::always_inline]] static float WidthAcross(engine::Vector3 along, const TavroCarControllerAI& other, const View& them);

    // What a decision made on a worker leaves for the main thread, done at the car's own turn
    // in car order: the requested pedals (the hub's own step, which may come after the batch,
    // copies the previous ones), the events and scene writes in the order they came.
    enum class Deferred : unsigned char { RaceEnded, Unstuck, Unstucked, Marker };
    struct Decision {
        std::uint64_t step = 0;
        bool pending = false;  // decided, not yet handed over
        bool flipNext = false; // the car is to be put back on the track first: the rest of the
                               // step is decided at its turn (a physics query and a teleport)
        float torque = 0.0f;
        float brake = 0.0f;
        std::vector<Deferred> deferred;
        engine::Vector3 marker;
        std::exception_ptr error; // what the decision threw, thrown again at the car's turn
    };
    Decision _decision;
    Decision* _deciding = nullptr; // while a decision runs in the step's batch
    // Each car draws its decisions' randomness from its own stream, seeded from the race's
    // stream and the car's place, so a car's draws do not depend on when the others draw.
    engine::RandomGenerator _random;
    void SeedOwnStream();

    // At the step's first driver: every car's view, then every computer driver's decision in
    // one batch on the workers; each driver's callback then hands its decision over in turn.
    void DecideStepOnWorkers();
    std::vector<TavroCarControllerAI*> _stepCars, _stepBatch; // its scratch, kept for the room
    bool DecidesInBatch() const;
    // The computer driver's step, up to the flip check, and from it on.
    bool DecideBeforeFlip(); // false: the step ends here
    void DecideAfterFlip();
    void HandOverDecision();
    void Defer(Deferred what);
    void Perform(Deferred what);
    void PlaceMarker(engine::Vector3 aim);
};
