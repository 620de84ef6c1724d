/*
 * Poses the moving parts of a cockpit once a frame, in LateUpdate. One needle runs on its own
 * timer and curve, the other follows the engine speed, and PilotAnimator turns the steering angle
 * into a state and a lean amount that PoseAnimator applies to the upper body.
 */
#include "racescene/CarCockpit.h"

#include "foundation/MonobehaviourHelpers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehiclephysics/VehicleAudio.h"
#include "platform/vehiclephysics/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace helpers = KVD::Util::Helpers::MonobehaviourHelpers;

void CarNeedleAnimation::Awake() { _initRotation = engine::Quaternion::Euler(StartingRotation); }

void CarNeedleAnimation::LateUpdate()
{
    _timer += engine::Time::deltaTime();
    // The floor keeps a cycle of 0 from dividing by zero.
    const float cycle = std::max(AnimationCycleDuration, 1e-4f);
    const float fraction = std::fmod(_timer / cycle, 1.0f);
    engine::Vector3 euler = StartingRotation;
    euler.z += RotationCurve.Evaluate(fraction) * MaxAngleRotation;
    transform().SetLocalRotation(engine::Quaternion::Euler(euler));
}

// Leaves the needle at rest, and the next enable starts the cycle from its beginning.
void CarNeedleAnimation::OnDisable()
{
    _timer = 0.0f;
    transform().SetLocalRotation(_initRotation);
}

float GasNeedleAnimation::NeedleAngle(float rpm) { return -140.0f * std::clamp(rpm / 3900.0f, 0.0f, 1.0f); }

void GasNeedleAnimation::LateUpdate()
{
    const float rpm = VehicleAudioInstance ? VehicleAudioInstance->engineRpm() : 0.0f;
    transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, NeedleAngle(rpm)));
}

int PoseAnimator::StringToHash(std::string_view name)
{
    // The mask clears the sign bit, so hashes are never negative.
    return static_cast<int>(std::hash<std::string_view>{}(name) & 0x7FFFFFFF);
}

void PoseAnimator::Play(int stateHash, float normalizedTime)
{
    _state = stateHash;
    _time = std::clamp(normalizedTime, 0.0f, 1.0f);
    if (!UpperBody) return;
    // Any state other than "Left" leans to the right-hand side.
    const float sign = stateHash == StringToHash(PilotAnimator::LEFT_ANIMATION_KEY) ? 1.0f : -1.0f;
    UpperBody->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, sign * LeanAngle * _time));
}

void PilotAnimator::Awake()
{
    helpers::CheckReferenceSet(*this, AnimatorInstance.get());
    helpers::CheckReferenceSet(*this, PilotHelmetMeshRenderer.get());
    helpers::CheckReferenceSet(*this, VehicleControllerInstance.get());
    _leftSteeringHash = PoseAnimator::StringToHash(LEFT_ANIMATION_KEY);
    _rightSteeringHash = PoseAnimator::StringToHash(RIGHT_ANIMATION_KEY);
    AnimatorInstance->speed = 0.0f;
}

void PilotAnimator::LateUpdate()
{
    const vehiclephysics::VehicleController& controller = *VehicleControllerInstance;
    const float lock = controller.maxSteerAngle();
    // A lock of 0 counts as straight ahead. Steering 15 of 30 degrees gives 0.5, the right state,
    // and a lean of -7 degrees at the default LeanAngle.
    const float r = lock != 0.0f ? controller.currentSteerAngle() / lock : 0.0f;
    AnimatorInstance->Play(r >= 0.0f ? _rightSteeringHash : _leftSteeringHash, std::abs(r));
}
