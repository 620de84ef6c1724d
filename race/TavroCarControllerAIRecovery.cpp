// Recovery of a computer driver's car: reversing out when it crawls for too long, and putting a
// car that lies flipped (or a racing human's car that stands still) back onto the racing line.

#include "race/TavroCarControllerAI.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"

#include <cmath>

namespace {

template <typename T>
bool InRange(const std::vector<T>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

// A turn whose pitch is within 30 degrees and whose roll within 64 of level, from the very
// rotation terms the Euler angles come from (the pitch's sine, the roll's two terms): far inside
// the flipped test's limits, so every driver's step can leave the angles' trigonometry out while
// its car stands on its wheels.
bool ClearlyUpright(engine::Quaternion turn)
{
    const engine::Quaternion q = engine::Quaternion::Normalize(turn);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    return std::abs(m12) <= 0.5f && m11 > 0.0f && std::abs(m10) <= 2.0f * m11;
}

} // namespace

void TavroCarControllerAI::CheckIfCarIsFlipped(float dt)
{
    const engine::Quaternion turn = transform().localRotation();
    bool rolled = false;
    bool pitched = false;
    if (!ClearlyUpright(turn)) {
        const engine::Vector3 euler = turn.eulerAngles();
        rolled = euler.z > 80.0f && euler.z < 280.0f;
        pitched = euler.x > 35.0f && euler.x < 315.0f;
    }
    const bool stalledHuman = IsDrivenByHuman() && RaceOpen() && GetCarSpeed() < 1.0f && !_endRace;
    if (rolled || pitched || stalledHuman) {
        resetTimer += dt;
    } else {
        resetTimer = 0.0f;
    }
    if (resetTimer <= resetTime) return;
    // A decision on a worker leaves the physics query and the teleport to the car's turn.
    if (_deciding) {
        _deciding->flipNext = true;
        return;
    }
    PutBackOnTrack();
}

void TavroCarControllerAI::PutBackOnTrack()
{
    FlipCar();
    if (alwaysRespawn && _rigidBodyRef) _rigidBodyRef->SetVelocity(transform().forward() * respawnSpeed);
}

bool TavroCarControllerAI::FlipCar()
{
    const bool moved = CheckFlipCar();
    onRespawn.Invoke();
    return moved;
}

bool TavroCarControllerAI::CheckFlipCar()
{
    engine::Vector3 spot = engine::Vector3::up * respawnHeight;
    engine::Quaternion facing = transform().rotation();
    if (respawnAtWP && _navigateToWaypoints) {
        const auto& list = _navigateToWaypoints->waypoints;
        const int n = static_cast<int>(list.size());
        const int s = _navigateToWaypoints->currentWaypointS;
        const int at = s == 0 ? n - 1 : s;
        if (InRange(list, at) && list[static_cast<std::size_t>(at)]) {
            const engine::Transform& waypoint = *list[static_cast<std::size_t>(at)];
            spot = waypoint.position() + engine::Vector3::up * (s == 0 ? 0.5f : respawnHeight);
            facing = engine::Quaternion::LookRotation(waypoint.forward());
        }
    }

    // Taken when another car's body lies under the spot.
    const float radius = 1.2f * _carDepth;
    const auto hits = engine::Physics::SphereCastAll(spot + engine::Vector3::up * 5.0f, radius > 0.0f ? radius : 1.0f,
                                                     engine::Vector3::down, respawnHeight + 10.0f);
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        const engine::GameObject& root = hit.collider->transform().root().gameObject();
        if (root.tag == "Player" && &root != &gameObject()) {
            _isStuck = false;
            resetTimer = resetTime - 0.1f;
            return false;
        }
    }

    if (_carInputs && _carInputs->trailer) {
        _carInputs->trailer->transform().SetParent(&transform());
        _carInputs->trailer->transform().SetLocalRotation(engine::Quaternion::identity);
    }
    transform().SetPosition(spot);
    transform().SetRotation(facing);
    if (_rigidBodyRef) {
        _rigidBodyRef->Teleport(spot, facing);
        _rigidBodyRef->SetVelocity(engine::Vector3::zero);
        _rigidBodyRef->SetAngularVelocity(engine::Vector3::zero);
    }
    resetTimer = 0.0f;
    _resetTimer1 = 0.0f;
    _isStuck = false;
    _inputTorque = 0.0f;
    SetTargetGear(TavroCarControllInput::kDriveGear);
    ResetOvertakeOffsets();
    if (_carInputs && _carInputs->trailer) _carInputs->trailer->transform().SetParent(nullptr);
    return true;
}

void TavroCarControllerAI::CheckDirection(const std::array<int, 3>& o)
{
    const float dt = StepTime();
    const float T = _resetTime1;
    if (!_isStuck || _justUnstuck) {
        if (!_justUnstuck) _resetTimer1 = GetCarSpeed() < 1.0f ? _resetTimer1 + dt : 0.0f;
        if (_resetTimer1 > T && !_justUnstuck) {
            _resetTimer1 = 0.0f;
            _isStuck = true;
            UnstuckCar(o);
            Defer(Deferred::Unstuck);
        }
        return;
    }
    if (_resetTimer1 > T && (GetCarSpeed() > 5.0f || _resetTimer1 > 3.0f * T)) {
        _resetTimer1 = 0.0f;
        _isStuck = false;
        SetTargetGear(TavroCarControllInput::kDriveGear);
        _justUnstuck = true;
        _steering = 0.0f;
        Defer(Deferred::Unstucked);
        return;
    }
    UnstuckCar(o);
}

void TavroCarControllerAI::UnstuckCar(const std::array<int, 3>&)
{
    _steering = 0.0f;
    SetTargetGear(TavroCarControllInput::kReverseGear);
    _inputTorque = 1.0f;
    _brake = 0.0f;
    _throttle = 1.0f;
    _resetTimer1 += StepTime();
}

void TavroCarControllerAI::PauseAfterReversing()
{
    // Stand still for a while after reversing out, then drive on.
    _resetTimer1 += StepTime();
    _brake = 1.0f;
    _throttle = 0.0f;
    _steering = 0.0f;
    if (_resetTimer1 > _resetTime1 / 1.5f) {
        _isStuck = false;
        _justUnstuck = false;
        _resetTimer1 = 0.0f;
        _brake = 0.0f;
        SetTargetGear(TavroCarControllInput::kDriveGear);
    }
}
