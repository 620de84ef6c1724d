/*
 * Carries a car through a race: set-up, the start, each physics step, the lap record and the
 * choice of track branch. Awake and Start collect the hub, tracker and waypoint manager and put
 * the car at its nearest waypoint; Update waits for the race to open and releases the car once. In
 * a physics step, FixedUpdate has the whole field decided in one batch and then hands over this
 * car's share; otherwise it runs the two decision halves itself. Latches order it all: _runOnce
 * marks the start as done, and _endRace stops the race record and gives a human's car to the
 * computer.
 */
#include "race/TavroCarControllerAI.h"

#include "foundation/EnumHelpers.h"
#include "foundation/TuningTables.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllInputRavel.h"
#include "race/TavroManager.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroWheel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Starting value for the searches for a smallest distance or score, so that the first ordinary
// candidate wins.
constexpr float kLargest = std::numeric_limits<float>::max();

// The index stays signed, so -1 or an index into an empty list is refused here instead of turning
// into a huge size_t. Callers test with it before they cast and subscript.
template <typename T>
bool InRange(const std::vector<T>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

} // namespace

// ---------------------------------------------------------------- lifecycle

void TavroCarControllerAI::Awake()
{
    _myTransform = &transform();
    _rigidBodyRef = GetComponent<engine::Rigidbody>();
    _carInputs = GetComponent<TavroCarControllInput>();
    _navigateToWaypoints = GetComponent<TavroNavigateTWaypoints>();
    // May give nothing at this point; Start asks the hub again in that case.
    if (_carInputs) _drivetrain = _carInputs->GetDrivetrain();
    // Stored as a positive number: a world gravity of -9.81 along y becomes 9.81, which the load
    // calculation divides by.
    _gravity = -engine::Physics::gravity().y;

    // The instance ID in the name keeps the markers of equally named cars apart.
    auto& marker = engine::GameObject::Create(
        fmt::format("{0}_CurrentWP_{1}", transform().GetInstanceID(), gameObject().name));
    currentWaypointTransform = &marker.transform();

    TavroManager* manager = TavroManager::instance();
    if (manager) {
        marker.transform().SetParent(&manager->transform());
        waypointscharged = manager->waypointsManager;
    }
    // The scene search is only a fallback for when the manager supplies no waypoint manager. If it
    // fails too, maxSpeed stays empty and GetMaxSpeedEspec answers 0.
    if (!waypointscharged) waypointscharged = engine::FindObjectOfType<TavroWPManager>();
    if (!waypointscharged) return;

    // The speed list has room for the longest line, main or branch, so that a waypoint index valid
    // on one of them also fits here. With 400 main waypoints and branches of 60 and 90 it gets 400
    // entries.
    std::size_t longest = TavroWPManager::waypoints.size();
    if (manager) {
        for (const TavroSubTrackData& line : manager->mainManager) {
            longest = std::max(longest, line.waypointsSerialized.size());
        }
    }
    maxSpeed.assign(longest, 0.0f);
    marker.transform().SetParent(&waypointscharged->transform());
}

void TavroCarControllerAI::Start()
{
    // Comes first because SubTrackChoose, at the end of this method, may already draw from the
    // stream.
    SeedOwnStream();
    SetCarCenter();
    auto& trail = engine::GameObject::Create(gameObject().name + "_TargetTrail");
    currentTrail = &trail.transform();

    TavroManager* manager = _navigateToWaypoints ? _navigateToWaypoints->GetManager() : nullptr;
    // The manager is reached through the tracker, so past this check the tracker is known to exist
    // and is dereferenced freely below. Without a manager the car gets no opponents, no drive gear
    // and no starting waypoint.
    if (!manager) {
        engine::Log::Warning("Tavro is null on {0}", gameObject().name);
        return;
    }
    trail.transform().SetParent(&manager->transform());
    checkPointTimer = manager->checkPointStartTime;

    if (!_drivetrain && _carInputs) _drivetrain = _carInputs->GetDrivetrain();
    if (RunsOnKnownPhysics()) {
        if (_rigidBodyRef) _mass = _rigidBodyRef->mass();
        SetTargetGear(TavroCarControllInput::kDriveGear);
        ComputeDownforceConstants();
        GetOpponents();
        // Needs the list GetOpponents has just built, because its length helps to size the slots.
        UpdateOppQuantity();
        // Runs while carPilot still tells human from computer; after the rolling start clears it
        // below, a player's gearbox would be set up as a computer's.
        if (_drivetrain) SetUpPackageDrivetrain();
        // Must be noted before the next line clears carPilot: during a rolling start the computer
        // drives the player's car, and Update uses isPlayer to give it back when the race opens.
        if (_carInputs && _carInputs->carPilot) isPlayer = true;
        if (rollingStart && _carInputs) _carInputs->carPilot = false;
        // A human without the throttle aid plans corners without the driver's cornering factor
        // until the first physics step.
        if (_carInputs && _carInputs->carPilot && !autoThrottle && !_kFriction.empty()) _mu = _kFriction[0];
    }

    // Place the car on the track.
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    const int count = static_cast<int>(TavroWPManager::waypoints.size());
    const int nearest = GetNearestWaypoint(TavroWPManager::waypoints);
    nav.currentWaypoint = nearest;
    // The speed window reaches a fifth of the lap ahead and wraps past the end of the list. With
    // 500 waypoints and the nearest at 450, 450 + 100 = 550 becomes 50. One subtraction is enough
    // because nearest lies below count.
    int windowEnd = nearest + count / 5;
    if (windowEnd >= count) windowEnd -= count;
    nav.currentWaypointsForSpeed = windowEnd;
    nav.lastWaypointsForSpeed = nearest;
    nav.currentWaypointB = nearest;
    nav.currentWaypointS = nearest;
    if (InRange(TavroWPManager::currentWaypointLeft, nearest)) {
        nav.currentWaypointLeft = nav.currentWaypointLeftOnCar = TavroWPManager::currentWaypointLeft[static_cast<std::size_t>(nearest)];
    }
    if (InRange(TavroWPManager::currentWaypointRight, nearest)) {
        nav.currentWaypointRight = nav.currentWaypointRightOnCar = TavroWPManager::currentWaypointRight[static_cast<std::size_t>(nearest)];
    }

    // Only a car steered by the computer picks a branch, and a cop car only while on patrol.
    const bool computerSteers = !IsDrivenByHuman() || autoSteering;
    if (!manager->mainManager.empty() && computerSteers && (!copMode || copPatrolMode)) SubTrackChoose();
    // Kept because Update forces autoBrake on while it holds an unaided human before the start,
    // and restores this value afterwards.
    originalAutoBrake = autoBrake;
}

// Tells whether the driver step may run: it dereferences the hub, the tracker and the current
// waypoint without further checks. The centre object is made in Start, so the answer is false
// until then.
bool TavroCarControllerAI::HasCollaborators() const
{
    if (!_centerGo || !_navigateToWaypoints || !_carInputs) return false;
    const auto& list = _navigateToWaypoints->waypoints;
    const int b = _navigateToWaypoints->currentWaypointB;
    return !list.empty() && InRange(list, b) && list[static_cast<std::size_t>(b)];
}

// Runs per frame and handles the time before the start, the start itself and, for a player still
// racing, the flip check. A player's first frame with the race open has _runOnce still false, so
// it passes the early return and reaches the start block.
void TavroCarControllerAI::Update()
{
    const bool open = RaceOpen();
    if (open && isPlayer && !_endRace && _runOnce) {
        CheckIfCarIsFlipped(engine::Time::deltaTime());
        return;
    }
    // A time scale of zero is a pause; leaving here also puts off the start until time runs again.
    if (engine::Time::timeScale() == 0.0f || !HasCollaborators() || !RunsOnKnownPhysics()) return;

    TavroCarControllInput& hub = *_carInputs;
    // Holds a human without throttle or steering aid in neutral with both brakes full, repeated
    // each frame until the race opens. The forced autoBrake also makes the driver step act for
    // this car.
    if (hub.carPilot && !autoThrottle && !autoSteering && !open) {
        autoBrake = true;
        SetTargetGear(TavroCarControllInput::kNeutralGear);
        hub.brake(1.0f);
        hub.handbrake = 1.0f;
    }
    if (!open || _runOnce) return;

    // The race starts for this car.
    _runOnce = true;
    // Control passes from the adapter to the player's standard input: one is switched on and the
    // other off, so that they do not both feed the car.
    if (isPlayer && !_endRace) {
        hub.carPilot = true;
        if (TavroCarControllInputRavelInstance) {
            if (TavroCarControllInputRavelInstance->VehicleStandardInputInstance) {
                TavroCarControllInputRavelInstance->VehicleStandardInputInstance->SetEnabled(true);
            }
            TavroCarControllInputRavelInstance->SetEnabled(false);
        }
    }
    // Undoes the hold from before the start; without this the brakes would stay on and autoBrake
    // would remain forced.
    autoBrake = originalAutoBrake;
    hub.handbrake = 0.0f;
    hub.brake(0.0f);
    resetTimer = 0.0f;
    _resetTimer1 = 0.0f;
    hub.setThrottleInput(1.0f);
    speedOverride = 0.0f;
    const bool automaticGearbox = _drivetrain && _drivetrain->automatic;
    // A human who shifts by hand keeps the present gear, and so does a car in a rolling start,
    // which is already moving.
    if ((!hub.carPilot || autoThrottle || automaticGearbox) && !rollingStart) SetTargetGear(TavroCarControllInput::kDriveGear);
    onRaceStart.Invoke();
}

void TavroCarControllerAI::FixedUpdate()
{
    // Outside a physics step (a direct call) the driver decides alone, as the step's batch would.
    const std::uint64_t step = ViewStep();
    // A view not yet stamped with this step means that no driver has begun it, so this car starts
    // the batch for the whole field.
    if (step != 0 && _view.step != step) DecideStepOnWorkers();
    if (step != 0 && _decision.pending && _decision.step == step) {
        HandOverDecision();
        return;
    }
    // A player still racing needs only the shared figures and the finish check here; the flip
    // check is made per frame in Update.
    if (RaceOpen() && isPlayer && !_endRace) {
        GeneralCalculations();
        return;
    }
    if (!HasCollaborators()) return;
    if (DecideBeforeFlip()) DecideAfterFlip();
}

// Passes the aids to the hub and refreshes track state, look-ahead and load. Returns false when
// the step must stop here: on unknown physics, or when a batch decision finds that the car must
// first be put back on the track.
bool TavroCarControllerAI::DecideBeforeFlip()
{
    TavroCarControllInput& hub = *_carInputs;
    // With _overrideAutoBrake set, the hub keeps the auto1 value it already has.
    hub.auto1 = _overrideAutoBrake ? hub.auto1 : autoBrake;
    hub.overrideBrake = autoBrake;
    hub.auto2 = autoSteering;
    hub.auto3 = autoThrottle;
    VerifyOnTrack();
    lookAheadDistance = GetLookahead();
    if (!RunsOnKnownPhysics()) return false;

    GeneralCalculations();

    // The load in units of gravity, smoothed over about five steps: the change of velocity
    // over the step, not the bare change, is the acceleration.
    const engine::Vector3 v = hub.bodyVelocity;
    const float step = StepTime();
    // The smoothing weight, capped at 1 so that a long step cannot overshoot. At 0.02 s it is 0.2:
    // a velocity gain of 0.1962 in one step is 0.1962 / 0.02 / 9.81 = 1 g, and a load starting at
    // 0 goes to 0.2, then 0.36.
    const float k = std::clamp(10.0f * step, 0.0f, 1.0f);
    const engine::Vector2 load((v.x - _lastVelocity.x) / step / _gravity, (v.z - _lastVelocity.z) / step / _gravity);
    _totalGForce = _totalGForce + (load - _totalGForce) * k;
    // An infinite or undefined value would feed back into the smoothing on every later step, so
    // each axis restarts from 0.
    if (!std::isfinite(_totalGForce.x)) _totalGForce.x = 0.0f;
    if (!std::isfinite(_totalGForce.y)) _totalGForce.y = 0.0f;
    _lastVelocity = v;

    if (respawn) CheckIfCarIsFlipped(StepTime());
    // flipNext is set only for decisions made in the batch. A direct call has no _deciding and
    // carries on.
    return !(_deciding && _deciding->flipNext);
}

void TavroCarControllerAI::DecideAfterFlip()
{
    TavroCarControllInput& hub = *_carInputs;
    const engine::Vector3 v = hub.bodyVelocity;
    // The angle in degrees between where the car points and where it moves, from its velocity in
    // its own frame: 1 sideways and 10 forward give about 5.7, and standing still gives 0.
    _driftAngle = std::atan2(v.x, v.z) * 57.29578f;
    const bool computerActs = !hub.carPilot || autoBrake || autoSteering || autoThrottle;
    // A network car's controls are left alone even when its aids are on.
    if (computerActs && !isNetworkCar) ControllerAI();

    if (InRange(TavroWPManager::waypoints, _navigateToWaypoints->currentWaypointS)) {
        const auto& s = TavroWPManager::waypoints[static_cast<std::size_t>(_navigateToWaypoints->currentWaypointS)];
        // The car's sideways place in the waypoint's frame, positive to the right. It is taken
        // after ControllerAI has run, so it counts from the next step.
        if (s) _overtakeOffsetX3 = s->InverseTransformPoint(transform().position()).x;
    }
}

// The marker and the trail are not children of the car, so they would outlive it if they were not
// destroyed here.
void TavroCarControllerAI::OnDestroy()
{
    if (currentWaypointTransform) engine::Destroy(currentWaypointTransform->gameObject());
    if (currentTrail) engine::Destroy(currentTrail->gameObject());
}

// ---------------------------------------------------------------- bookkeeping

bool TavroCarControllerAI::IsDrivenByHuman() const
{
    return _carInputs && _carInputs->carPilot;
}

bool TavroCarControllerAI::RaceOpen() const
{
    return TavroStatistics::canRace;
}

int TavroCarControllerAI::TotalLaps() const
{
    return TavroStatistics::totalLaps;
}

float TavroCarControllerAI::StepTime() const
{
    const float step = engine::Time::fixedDeltaTime();
    return step > 0.0f ? step : 0.02f;
}

// With 6 gear ratios the top is 5, so a request for 7 becomes 5. While the hub reports no ratios,
// the drive gear is the highest allowed.
void TavroCarControllerAI::SetTargetGear(int gear)
{
    if (!_carInputs) return;
    const int gears = _carInputs->gearRatiosLengthExternalPhysics;
    const int top = gears > 0 ? gears - 1 : TavroCarControllInput::kDriveGear;
    _carInputs->targetGearExtarnelPhysics = std::clamp(gear, TavroCarControllInput::kReverseGear, top);
}

void TavroCarControllerAI::GeneralCalculations()
{
    const float speed = GetCarSpeed();
    // The faster the car, the smaller each sideways shift. At speed 10 the result is 1 / 108,
    // about 0.009; at 50 it is about 0.002 and is raised to the default minimum of 0.005. At
    // standstill the division gives infinity, which the clamp turns into the maximum.
    _overtakeOffsetIncrement =
        std::clamp(1.0f / (speed * 3.6f * 3.0f), overtakeOffsetIncrementMin, overtakeOffsetIncrementMax);

    // A missing waypoint manager counts as a closed circuit. On an open route the race ends as
    // soon as the index reaches 2, whatever the lap total.
    const bool closed = !waypointscharged || waypointscharged->AutoClose;
    if (!_endRace && (_lapIndex > TotalLaps() || (!closed && _lapIndex >= 2))) {
        CorneringSpeedFactor = 0.8f;
        // Puts the index back in range: in a three-lap race the finish is seen at 4 and the index
        // returns to 3.
        _lapIndex = TotalLaps();
        // Has to be asked before carPilot is cleared below. The offset starts from where the human
        // left the car, so that the computer takes over from that place across the track.
        if (IsDrivenByHuman() && _navigateToWaypoints) {
            _overtakeOffsetX3 = _navigateToWaypoints->RelativeWaypointPositionSideways.x;
        }
        if (_carInputs) _carInputs->carPilot = false;
        _endRace = true;
        // Goes through Defer because this may run on a worker, where events must wait for the
        // car's own turn. _endRace is already set, so the block cannot run twice.
        Defer(Deferred::RaceEnded);
    }
    if (!_kFriction.empty()) {
        RefreshBrakingConstants();
        _currentSpeedSqr = speed * speed;
    }
}

// On the track means not left of the left edge and not right of the right edge; a car exactly on
// an edge still counts as on it.
void TavroCarControllerAI::VerifyOnTrack()
{
    if (!_navigateToWaypoints) return;
    _onTrack = _navigateToWaypoints->RelativeWaypointPositionLeftOnCar.x >= 0.0f &&
               _navigateToWaypoints->RelativeWaypointPositionRightOnCar.x <= 0.0f;
}

// ---------------------------------------------------------------- race record

int TavroCarControllerAI::GetLap() const
{
    // After the last crossing the index is one past the total until GeneralCalculations notices
    // the finish; the cap hides that from callers.
    return std::min(_lapIndex, TotalLaps());
}

// Runs live during the race; after the finish it gives the time of the last lap closed.
float TavroCarControllerAI::GetCurrentLapTime() const
{
    return _endRace ? _elapsedTime : engine::Time::timeSinceLevelLoad() - _startTime;
}

std::string TavroCarControllerAI::GetCurrentLapTimeString() const
{
    return FormatTimeToString(GetCurrentLapTime());
}

// Runs live from the race start until the finish, then gives the sum of the counted laps, which no
// longer grows.
float TavroCarControllerAI::GetCurrentTotalRaceTime() const
{
    return _endRace ? _totalTime : engine::Time::timeSinceLevelLoad() - raceStartTime;
}

std::string TavroCarControllerAI::GetCurrentTotalRaceTimeString() const
{
    return FormatTimeToString(GetCurrentTotalRaceTime());
}

std::string TavroCarControllerAI::GetTotalTimeString() const
{
    return FormatTimeToString(_totalTime);
}

std::string TavroCarControllerAI::GetStartTimeString() const
{
    return FormatTimeToString(_startTime);
}

// Sets the start of both the lap and the race, whereas TimerStart moves only the lap's.
void TavroCarControllerAI::SetStartTime(float time)
{
    _startTime = time;
    raceStartTime = time;
}

void TavroCarControllerAI::TimerStart()
{
    _startTime = engine::Time::timeSinceLevelLoad();
}

// Closing a lap is also when a car steered by the computer chooses its next branch.
void TavroCarControllerAI::RefreshElapsedTime()
{
    _elapsedTime = engine::Time::timeSinceLevelLoad() - _startTime;
    TavroManager* manager = GetManager();
    const bool computerSteers = !IsDrivenByHuman() || autoSteering;
    if (manager && !manager->mainManager.empty() && computerSteers) SubTrackChoose();
}

void TavroCarControllerAI::RegisterLapCrossing()
{
    // The order matters: the elapsed time is measured from _startTime, which TimerStart then moves
    // to now. Both also happen after the finish, but nothing below does.
    RefreshElapsedTime();
    TimerStart();
    if (_endRace) return;
    // Counts from the capped lap, so the index never gets further than one past the total. In a
    // three-lap race the last crossing makes it 4, which GeneralCalculations takes as the finish.
    _lapIndex = GetLap() + 1;
    _totalTime += _elapsedTime;
    // A fastest time of 0 or less means that none has been recorded yet.
    if (_elapsedTime < fastestLapTime || fastestLapTime <= 0.0f) {
        const float minimum = GameConstants::MIN_LAP_TIME();
        const GameConstants::SelectedRace race = GameConstants::CurrentSelectedRace();
        using KVD::Util::Helpers::EnumHelpers::Description;
        if (_elapsedTime < minimum) {
            engine::Log::Warning("Ignoring {0} registered a faster lap time of {1} on lap {2} with {3} at {4} in mode: {5}",
                                 gameObject().name, _elapsedTime, GetLap(), Description(race.car), Description(race.track),
                                 Description(race.mode));
        } else {
            fastestLapTime = _elapsedTime;
            engine::Log::Message("{0} registered a faster lap time of {1} on lap {2} with {3} at {4} in mode: {5}",
                                 gameObject().name, _elapsedTime, GetLap(), Description(race.car), Description(race.track),
                                 Description(race.mode));
        }
    }
}

namespace {

// The time texts' patterns are written with "{i:00}" fields: field i, zero-padded to two digits.
std::string TwoDigitFields(std::string_view pattern)
{
    std::string text(pattern);
    // Turns "{0:00}" into "{0:02}". The replacement does not contain the searched text, so
    // searching on from the same place moves to the next field.
    for (std::size_t at = text.find(":00}"); at != std::string::npos; at = text.find(":00}", at)) text.replace(at, 4, ":02}");
    return text;
}

} // namespace

// Peels off hours, minutes and seconds in turn and cuts the hundredths rather than rounding them:
// 75.5 s gives "01:15:50". From one hour on, the longer form begins with a fixed zero field:
// 3725.25 s gives "00:01:02:05:25".
std::string TavroCarControllerAI::FormatTimeToString(float elapsedTime)
{
    float t = elapsedTime;
    const int h = static_cast<int>(std::floor(t / 3600.0f));
    t -= 3600.0f * static_cast<float>(h);
    const int m = static_cast<int>(std::floor(t / 60.0f));
    t -= 60.0f * static_cast<float>(m);
    const int s = static_cast<int>(std::floor(t));
    const int c = static_cast<int>(std::floor((t - static_cast<float>(s)) * 100.0f));
    if (h != 0) return fmt::format(fmt::runtime(TwoDigitFields("{0:00}:{1:00}:{2:00}:{3:00}:{4:00}")), 0, h, m, s, c);
    return fmt::format(fmt::runtime(TwoDigitFields("{0:00}:{1:00}:{2:00}")), m, s, c);
}

std::string TavroCarControllerAI::GetCarName() const
{
    std::string name = gameObject().name;
    static constexpr std::string_view kClone = "(Clone)";
    // Removes every occurrence, since a copy of a copy carries the suffix more than once.
    for (auto at = name.find(kClone); at != std::string::npos; at = name.find(kClone)) name.erase(at, kClone.size());
    return name;
}

int TavroCarControllerAI::GetCurrentWaypoint() const
{
    return _navigateToWaypoints ? _navigateToWaypoints->currentWaypoint : 0;
}

int TavroCarControllerAI::GetCurrentWaypointS() const
{
    return _navigateToWaypoints ? _navigateToWaypoints->currentWaypointS : 0;
}

// Returns a fraction, not a percentage: waypoint 100 of 400 gives 0.25. An empty track gives 0
// instead of dividing by zero.
float TavroCarControllerAI::GetLapCompletionPercentage() const
{
    const auto count = TavroWPManager::waypoints.size();
    return count == 0 ? 0.0f : static_cast<float>(GetCurrentWaypointS()) / static_cast<float>(count);
}

float TavroCarControllerAI::GetMaxSpeed() const
{
    return GetMaxSpeedEspec(GetCurrentWaypoint());
}

float TavroCarControllerAI::GetMaxSpeedEspec(int i) const
{
    return InRange(maxSpeed, i) ? maxSpeed[static_cast<std::size_t>(i)] : 0.0f;
}

engine::Transform* TavroCarControllerAI::GetCenter() const
{
    return _centerGo ? &_centerGo->transform() : nullptr;
}

float TavroCarControllerAI::GetCarSpeed() const
{
    return _carInputs ? _carInputs->carSpeed : 0.0f;
}

float TavroCarControllerAI::GetTopSpeed() const
{
    return _carInputs ? _carInputs->topSpeed : 0.0f;
}

TavroManager* TavroCarControllerAI::GetManager() const
{
    return _navigateToWaypoints ? _navigateToWaypoints->GetManager() : nullptr;
}

bool TavroCarControllerAI::GetIsBrakingOnOpponent() const
{
    // The flags are bytes, and comparing them with true matches only the value 1, so they must be
    // stored as 0 or 1.
    return std::find(_opponentColl.begin(), _opponentColl.end(), true) != _opponentColl.end();
}

void TavroCarControllerAI::ResetOvertakeOffsets()
{
    _overtakeOffsetX = _overtakeOffsetX1 = _overtakeOffsetX2 = _overtakeOffsetX3 = 0.0f;
}

void TavroCarControllerAI::TriggerOnLapCompleted()
{
    // Standings come first so that listeners to the lap events read up-to-date positions.
    TavroStatistics::ForceStandingsUpdate();
    onLapCompleted.Invoke();
    onLapCompletedValue.Invoke(GetLap());
}

void TavroCarControllerAI::TriggerOnPositionChanged()
{
    onPositionChanged.Invoke();
}

// ---------------------------------------------------------------- car geometry and the field

void TavroCarControllerAI::SetCarCenter()
{
    // The hub's box is already in the car's own frame, so the car need not be moved.
    const engine::Bounds box = _carInputs ? _carInputs->carSize : engine::Bounds();
    // A child of the car, so it moves with it and keeps marking the middle of its box.
    auto& center = engine::GameObject::Create("Center", &transform());
    center.transform().SetLocalPosition(box.center);
    _centerGo = &center;
    _carDepth = box.size().z;
    _carWidth = box.size().x;
    halfCarWidth = _carWidth * 0.5f;
    halfCarDepth = _carDepth * 0.5f;
}

// Skips empty wheel references; if none is left it logs an error and leaves _wheelsCenterGo as it
// was.
void TavroCarControllerAI::TavroWheelsCenter(const std::vector<engine::Ref<engine::Transform>>& frontWheels)
{
    std::vector<engine::Transform*> wheels;
    for (const auto& wheel : frontWheels) {
        if (wheel) wheels.push_back(wheel.get());
    }
    if (wheels.empty()) {
        engine::Log::Error("No front wheels set - return.");
        return;
    }
    // Measured in the car's frame: the wheels' positions stand for their renderers' bounds.
    const engine::Transform& car = transform();
    // The box starts at the first wheel, not at the car's origin, which would otherwise be
    // enclosed too. Wheels at x -0.8 and 0.8 with z 1.3 give a centre at z 1.3; including the
    // origin would pull it back to 0.65.
    engine::Bounds box(car.InverseTransformPoint(wheels.front()->position()), engine::Vector3::zero);
    for (engine::Transform* wheel : wheels) box.Encapsulate(car.InverseTransformPoint(wheel->position()));
    auto& center = engine::GameObject::Create("FrontTavroWheelsCenter", &transform());
    center.transform().SetLocalPosition(box.center);
    _wheelsCenterGo = &center;
}

void TavroCarControllerAI::GetOpponents()
{
    OpponentsVar.clear();
    TavroManager* manager = TavroManager::instance();
    if (!manager) return;
    // Counts the other cars without this one: in a field of A, this car and B, where B is player
    // 0, player1IndexDAC becomes 1.
    int count = 0;
    for (const auto& other : manager->OpponentsVar) {
        if (!other || &other->gameObject() == &gameObject()) continue;
        if (other->playerNumber == 0) player1IndexDAC = count;
        if (other->RunsOnKnownPhysics()) OpponentsVar.push_back(other);
        ++count;
    }
}

float TavroCarControllerAI::GetMaxRpms() const
{
    return _drivetrain ? _drivetrain->maxRPM : 1.0f;
}

// The caller must have checked that _drivetrain exists. A human's gearbox, clutch and engine start
// are left as they are.
void TavroCarControllerAI::SetUpPackageDrivetrain()
{
    TavroDrivetrain& drivetrain = *_drivetrain;
    drivetrain.fuelConsume = false;
    if (_carInputs && !_carInputs->carPilot) {
        // The computer picks the gears (through the hub's target gear) and starts the engine.
        drivetrain.automatic = false;
        drivetrain.automaticClucth = true;
        _carInputs->startEngine = true;
        _carInputs->absEnable = true;
        _carInputs->ABSSlip = std::min(_carInputs->ABSSlip, 0.45f);
    }
    // Zero means that no tyre limit was given; a positive one can only lower _c.
    if (tireBrakeForce > 0.0f) _c = std::min(_c, tireBrakeForce);
    // Without the vehicle physics' adapter to hand them over, the front wheels come from the hub.
    if (!TavroCarControllInputRavelInstance && !_wheelsCenterGo && _carInputs) {
        std::vector<engine::Ref<engine::Transform>> fronts;
        for (const engine::Ref<TavroWheel>& wheel : _carInputs->wheels) {
            if (wheel && wheel->isFront) fronts.emplace_back(&wheel->transform());
        }
        if (!fronts.empty()) TavroWheelsCenter(fronts);
    }
}

void TavroCarControllerAI::UpdateOppQuantity()
{
    TavroManager* manager = TavroManager::instance();
    const int cars = manager ? static_cast<int>(manager->OpponentsVar.size()) : 0;
    // One slot per other car, 7 in a field of 8. Without a manager the first term is -1, and the
    // list's size keeps the result from going negative before the cast.
    _opponentsQty = std::max(cars - 1, static_cast<int>(OpponentsVar.size()));
    const auto n = static_cast<std::size_t>(_opponentsQty);
    // Every slot is cleared, so calling this in mid-race also forgets the overtake times.
    _width.assign(n, 0.0f);
    _opponentInRight.assign(n, false);
    _opponentInLeft.assign(n, false);
    _opponentInFront.assign(n, false);
    _opponentColl.assign(n, false);
    _overTakeOP.assign(n, false);
    _catchdist.assign(n, 0.0f);
    _frontDistance.assign(n, 0.0f);
    _oppSpeed.assign(n, 0.0f);
    _sidedist.assign(n, 0.0f);
    lastOvertakeTime.assign(n, 0.0f);
}

// Measures in each waypoint's own frame, so a scaled waypoint changes its distance. Empty
// references are skipped, the first of equals wins, and a list without usable waypoints gives 0.
int TavroCarControllerAI::GetNearestWaypoint(const TransformList& waypoint) const
{
    int best = 0;
    float bestDistance = kLargest;
    const engine::Vector3 at = transform().position();
    for (std::size_t i = 0; i < waypoint.size(); ++i) {
        if (!waypoint[i]) continue;
        const float d = waypoint[i]->InverseTransformPoint(at).magnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// ---------------------------------------------------------------- route choice

void TavroCarControllerAI::SubTrackChoose()
{
    TavroManager* manager = GetManager();
    if (!manager || !_navigateToWaypoints) return;
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    // From a branch the next track is the main one, so branches are never chained.
    if (nav.currentTrack != 0) {
        nav.nextTrack = 0;
        return;
    }
    const auto& lines = manager->mainManager;
    const int n = static_cast<int>(lines.size());
    SubTrackChooseModes mode = subTrackChoosedMode;
    // All draws a mode afresh at each choice.
    if (mode == SubTrackChooseModes::All) mode = static_cast<SubTrackChooseModes>(_random.Range(0, 4));

    // 0 stands for the main track and k + 1 for lines[k], so 0 remains when no branch qualifies.
    int choice = 0;
    switch (mode) {
    case SubTrackChooseModes::Fastest: {
        // This is the smallest positive normal float, not the most negative one, which is enough
        // for radii above zero. A branch must beat both its main stretch and the best so far:
        // against a main radius of 80, branches of 100 and 120 give choice 2.
        float best = std::numeric_limits<float>::min();
        for (int k = 0; k < n; ++k) {
            const auto& line = lines[static_cast<std::size_t>(k)];
            if (line.avarageRadiusForSpeedSubTrack > line.avarageRadiusForSpeedMainTrack &&
                line.avarageRadiusForSpeedSubTrack > best) {
                best = line.avarageRadiusForSpeedSubTrack;
                choice = k + 1;
            }
        }
        break;
    }
    case SubTrackChooseModes::Shortest: {
        const auto& distance = TavroWPManager::SegmentDistanceFromStart;
        // The bar is the length of the whole main track; with no distances it is 0, and no branch
        // of positive length is chosen.
        float best = distance.empty() ? 0.0f : distance.back();
        for (int k = 0; k < n; ++k) {
            const auto& line = lines[static_cast<std::size_t>(k)];
            if (line.myTotalDistance < best) {
                best = line.myTotalDistance;
                choice = k + 1;
            }
        }
        break;
    }
    case SubTrackChooseModes::Fastest_and_Shortest: {
        const auto& mainDistance = waypointscharged ? waypointscharged->SegmentDistanceFromStart1 : TavroWPManager::SegmentDistanceFromStart;
        float best = kLargest;
        for (int k = 0; k < n; ++k) {
            const auto& line = lines[static_cast<std::size_t>(k)];
            // A branch whose main-track end points lie outside the distance list cannot be
            // compared, so it is passed over.
            if (!InRange(mainDistance, line.myRealMainTrackEndWaypoint) ||
                !InRange(mainDistance, line.myRealMainTrackInitialWaypoint)) {
                continue;
            }
            // Length over average radius, lower being better. A main stretch from 200 to 500 with
            // radius 60 scores 5; a branch 240 long with radius 80 scores 3 and is taken.
            const float mainScore = (mainDistance[static_cast<std::size_t>(line.myRealMainTrackEndWaypoint)] -
                                     mainDistance[static_cast<std::size_t>(line.myRealMainTrackInitialWaypoint)]) /
                                    line.avarageRadiusForSpeedMainTrack;
            const float score = line.myTotalDistance / line.avarageRadiusForSpeedSubTrack;
            if (score < best && score < mainScore) {
                const int last = line.numSegments - 1;
                // Later branches are compared with the length in the segment table where it has an
                // entry for the last segment, otherwise with the score just computed.
                best = InRange(line.SegmentDistanceFromStart1, last)
                           ? line.SegmentDistanceFromStart1[static_cast<std::size_t>(last)] / line.avarageRadiusForSpeedSubTrack
                           : score;
                choice = k + 1;
            }
        }
        break;
    }
    // The bound is n + 1 to make room for the main track beside the n branches.
    default: choice = _random.Range(0, n + 1); break;
    }
    nav.nextTrack = choice;
}
