// The computer drivers' decisions of a physics step, all at once on the worker threads, at the
// step's first driver callback; each driver's own callback then hands its decision over in car
// order on the main thread. So every car decides from the same world whichever car comes first
// and whatever the number of threads, and the race is the same for any number of threads.
//
// What a decision reads of the other cars is their view (View): how each stood when the step's
// decisions began (where it stands and heads, its centre, its speed as its hub measures it this
// step, how fast it moved, its lap, place along the lap, waypoint, route, room to the track's
// edges, whether it is on the track, driven by a human, on the known physics, a police car).
// Nothing else of another car is read.
//
// What a decision writes outside its own driver:
// - its car's hub (steering, target gear, the aids' flags, nitro and siren, the pilot at the
//   race's end): written on the worker. Nothing else reads the hub before the car's turn: the
//   hub's own step, which may come after the batch, reads only the pedals, and those are kept
//   back (Decision::torque, brake) and handed over at the car's turn;
// - the standings and the race-end, unstuck and unstucked events, and the aim marker's place
//   (a scene write): queued, done at the car's turn in the order they came;
// - putting a flipped car back on the track (a physics query, a teleport and the respawn
//   event): the decision stops there, and the rest of the car's step is decided at its turn;
// - its randomness: the car's own stream (_random).
// Transforms work out their world pose (and what a point conversion or a rotation read needs) on
// first asking and keep it, which two threads must not do at once: before the batch the main
// thread asks for every pose a decision reads (its car's and the waypoints it steers, brakes and
// measures by).

#include "race/TavroCarControllerAI.h"

#include "platform/engine/Workers.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroManager.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"

#include <algorithm>

namespace {

std::uint64_t Mix(std::uint64_t x)
{
    // splitmix64's finaliser: neighbouring places give unrelated seeds.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Every pose of the transform and its parents kept, so that threads only read them.
void KeepPoses(const engine::Transform* transform)
{
    if (!transform) return;
    (void)transform->position();
    (void)transform->forward();
    (void)transform->InverseTransformPoint(engine::Vector3::zero);
}

void KeepPoses(const std::vector<engine::Ref<engine::Transform>>& list, int index)
{
    if (index >= 0 && index < static_cast<int>(list.size())) KeepPoses(list[static_cast<std::size_t>(index)].get());
}

} // namespace

void TavroCarControllerAI::SeedOwnStream()
{
    // One number from the race's stream as the car starts (in scene order, so the same seed
    // gives the same streams), and the car's place in the field.
    std::uint64_t place = 0;
    if (TavroManager* manager = TavroManager::instance()) {
        const auto& cars = manager->OpponentsVar;
        const auto at = std::find_if(cars.begin(), cars.end(), [this](const auto& car) { return car.get() == this; });
        place = static_cast<std::uint64_t>(at - cars.begin());
    }
    const std::uint64_t race = engine::Random::EngineGenerator().NextBits();
    _random.Seed(static_cast<std::uint32_t>(Mix((race << 32) | place)));
}

void TavroCarControllerAI::TakeView(std::uint64_t step) const
{
    View& v = _view;
    v.step = step;
    v.stance = StanceOf(*this);
    v.forward = transform().forward();
    const engine::Rigidbody* body = _rigidBodyRef.get();
    v.velocity = body ? body->velocity() : engine::Vector3::zero;
    const TavroCarControllInput* hub = _carInputs.get();
    v.speed = hub ? hub->carSpeed : 0.0f;
    v.speedSqr = _currentSpeedSqr;
    v.distance = myDistance;
    v.lap = _lapIndex;
    v.onTrack = _onTrack;
    v.drivenByHuman = hub && hub->carPilot;
    v.copMode = copMode;
    v.knownPhysics = RunsOnKnownPhysics();
    const TavroNavigateTWaypoints* nav = _navigateToWaypoints.get();
    v.onNav = nav != nullptr;
    if (nav) {
        v.waypointS = nav->currentWaypointS;
        v.track = nav->currentTrack;
        v.leftOnCar = nav->RelativeWaypointPositionLeftOnCar.x;
        v.rightOnCar = nav->RelativeWaypointPositionRightOnCar.x;
        v.sideways = nav->RelativeWaypointPositionSideways.x;
    }
}

bool TavroCarControllerAI::DecidesInBatch() const
{
    if (!isActiveAndEnabled() || (RaceOpen() && isPlayer && !_endRace) || !HasCollaborators() || !RunsOnKnownPhysics()) return false;
    // The package's drivetrain and wheels are driven through more than the hub: decided in turn.
    const TavroCarControllInput& hub = *_carInputs;
    return !_drivetrain && hub.wheels.empty() && hub.isActiveAndEnabled();
}

void TavroCarControllerAI::DecideStepOnWorkers()
{
    const std::uint64_t step = ViewStep();
    // The race's cars, and this one: their views, then the batch of those a computer decides for.
    std::vector<TavroCarControllerAI*>& cars = _stepCars;
    cars.clear();
    if (TavroManager* manager = TavroManager::instance()) {
        for (const engine::Ref<TavroCarControllerAI>& ref : manager->OpponentsVar) {
            if (TavroCarControllerAI* car = ref.get()) cars.push_back(car);
        }
    }
    if (std::find(cars.begin(), cars.end(), this) == cars.end()) cars.push_back(this);

    for (TavroCarControllerAI* car : cars) {
        if (car->_view.step == step) continue;
        // A decision that no callback took over (its driver was switched off since): handed
        // over now, before the car decides again.
        if (car->_decision.pending) {
            try {
                car->HandOverDecision();
            } catch (const std::exception& error) {
                engine::Log::Exception(error);
            }
        }
        // The hub's measurement of this step, as its own turn gives it.
        TavroCarControllInput* hub = car->_carInputs.get();
        if (hub && hub->wheels.empty() && hub->isActiveAndEnabled()) hub->MeasureStep();
        car->TakeView(step);
    }

    std::vector<TavroCarControllerAI*>& batch = _stepBatch;
    batch.clear();
    for (TavroCarControllerAI* car : cars) {
        if (car->_decision.step != step && car->DecidesInBatch()) batch.push_back(car);
    }
    if (engine::Workers::Threads() > 1) {
        for (TavroCarControllerAI* car : batch) {
            KeepPoses(&car->transform());
            KeepPoses(car->GetCenter());
            if (car->_wheelsCenterGo) KeepPoses(&car->_wheelsCenterGo->transform());
            const TavroNavigateTWaypoints& nav = *car->_navigateToWaypoints;
            for (const int at : {nav.currentWaypoint, nav.previousWaypointSteer, nav.currentWaypointS, 0}) KeepPoses(nav.waypoints, at);
            KeepPoses(TavroWPManager::waypoints, nav.currentWaypointS);
            // The braking look-ahead reads the banking of any waypoint its table leaves out from
            // the waypoint's own rotation (Euler angles set are turned into one on first reading).
            if (nav.bankedAngle.size() < nav.waypoints.size()) {
                for (const engine::Ref<engine::Transform>& waypoint : nav.waypoints) {
                    if (waypoint) (void)waypoint->localRotation();
                }
            }
        }
    }

    engine::Workers::ForEach(batch.size(), [&batch, step](std::size_t i) {
        TavroCarControllerAI& car = *batch[i];
        Decision& d = car._decision;
        d.step = step;
        d.pending = true;
        d.flipNext = false;
        d.deferred.clear();
        d.error = nullptr;
        TavroCarControllInput& hub = *car._carInputs;
        const float torque = hub._inputTorque;
        const float brake = hub._brake;
        car._deciding = &d;
        try {
            if (car.DecideBeforeFlip()) car.DecideAfterFlip();
        } catch (...) {
            d.error = std::current_exception();
        }
        car._deciding = nullptr;
        d.torque = std::exchange(hub._inputTorque, torque);
        d.brake = std::exchange(hub._brake, brake);
    });
}

void TavroCarControllerAI::HandOverDecision()
{
    Decision& d = _decision;
    d.pending = false;
    if (TavroCarControllInput* hub = _carInputs.get()) {
        hub->_inputTorque = d.torque;
        hub->_brake = d.brake;
    }
    for (const Deferred what : d.deferred) Perform(what);
    if (d.error) std::rethrow_exception(std::exchange(d.error, nullptr));
    if (d.flipNext && HasCollaborators()) {
        PutBackOnTrack();
        DecideAfterFlip();
    }
}

void TavroCarControllerAI::Defer(Deferred what)
{
    if (_deciding) {
        _deciding->deferred.push_back(what);
    } else {
        Perform(what);
    }
}

void TavroCarControllerAI::Perform(Deferred what)
{
    switch (what) {
    case Deferred::RaceEnded:
        TavroStatistics::ForceStandingsUpdate();
        onRaceEnd.Invoke();
        break;
    case Deferred::Unstuck: onUnstuck.Invoke(); break;
    case Deferred::Unstucked: onUnStucked.Invoke(); break;
    case Deferred::Marker:
        if (currentWaypointTransform) currentWaypointTransform->SetPosition(_decision.marker);
        break;
    }
}

void TavroCarControllerAI::PlaceMarker(engine::Vector3 aim)
{
    if (!_deciding) {
        if (currentWaypointTransform) currentWaypointTransform->SetPosition(aim);
        return;
    }
    if (std::find(_deciding->deferred.begin(), _deciding->deferred.end(), Deferred::Marker) == _deciding->deferred.end()) {
        _deciding->deferred.push_back(Deferred::Marker);
    }
    _deciding->marker = aim;
}
