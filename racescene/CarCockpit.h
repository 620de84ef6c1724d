#pragma once

// The cockpit of a car: a gauge needle that swings on a curve, the rev needle that follows the
// engine, and the driver figure that leans with the steering (whose helmet the player's car
// hides in the interior camera).

#include "platform/engine/Engine.h"
#include "platform/math/AnimationCurve.h"

#include <cstddef>
#include <string_view>

namespace render {
class MeshRenderer;
}
namespace vehiclephysics {
class VehicleAudio;
class VehicleController;
} // namespace vehiclephysics

class CarNeedleAnimation : public engine::Behaviour {
public:
    engine::Vector3 StartingRotation;
    float MaxAngleRotation = 5.0f;
    float AnimationCycleDuration = 1.0f;
    engine::AnimationCurve RotationCurve{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    float _timer = 0.0f;
    engine::Quaternion _initRotation;
};

class GasNeedleAnimation : public engine::Behaviour {
public:
    engine::Ref<vehiclephysics::VehicleAudio> VehicleAudioInstance;
    // The needle's angle (degrees about its z) for an engine speed: 0 at rest, -140 at 3900 rpm and above.
    static float NeedleAngle(float rpm);
    void LateUpdate() override;
};

// The figure's poses: a state chosen by its name's hash at a normalised time (the figure is
// posed, not played). "Left" and "Right" lean the upper body by up to LeanAngle.
class PoseAnimator : public engine::Behaviour {
public:
    static int StringToHash(std::string_view name);
    float speed = 1.0f;
    float LeanAngle = 14.0f;
    engine::Ref<engine::Transform> UpperBody;

    void Play(int stateHash, float normalizedTime);
    int currentState() const { return _state; }
    float normalizedTime() const { return _time; }

private:
    int _state = 0;
    float _time = 0.0f;
};

class PilotAnimator : public engine::Behaviour {
public:
    static constexpr std::string_view LEFT_ANIMATION_KEY = "Left";
    static constexpr std::string_view RIGHT_ANIMATION_KEY = "Right";
    engine::Ref<PoseAnimator> AnimatorInstance;
    engine::Ref<render::MeshRenderer> PilotHelmetMeshRenderer;
    engine::Ref<vehiclephysics::VehicleController> VehicleControllerInstance;

    void Awake() override;
    void LateUpdate() override;

private:
    int _leftSteeringHash = 0;
    int _rightSteeringHash = 0;
};
