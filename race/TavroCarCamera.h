#pragma once

// The track's chase camera and the camera mounts on a car.
//
// The camera follows a target transform from behind at a set height and distance, turning and
// rising with damping, pulls in when something stands between the car and the camera, and can fly
// over the racing line before the race (the fly-by) until any key is held; the standings and the
// countdown wait while initialView is true. The player's car hands it a mount through SetCamera.
//
// Fly-by wiring: while the fly-by runs the camera follows its own dummy ("DummyCamTarget") and a
// mount handed over meanwhile takes effect when the fly-by ends, so the flight never steers a car.

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Rigidbody;
}
namespace render {
class Camera;
}
class TavroCarControllerAI;
class TavroCarControllInput;
class TavroLevelLoadVariables;

// A camera mount on a car: how far behind and how high the chase camera sits. A chase mount
// (distance above 0) keeps its height straight above the car's origin whatever the car's pitch
// and roll; a mount with distance 0 moves with the car as children do.
class TavroCameraPosition : public engine::Behaviour {
public:
    float height = 1.0f;
    float distance = 4.0f;
    float heightDamping = 3.0f;
    float rotationDamping = 3.0f;
    int fieldOfView = 50;
    engine::Ref<engine::Transform> _rootTransform;
    float _originalLocalYPos = 0.0f;

    void Start() override;
    void LateUpdate() override;
    // Puts a chase mount above the car; the camera calls it before it reads the mount, so the
    // order of the two end-of-frame updates does not matter.
    void Follow();

private:
    bool started_ = false;
};

class TavroCarCamera : public engine::Behaviour {
public:
    // The pre-race fly-by is running; the standings and the countdown wait while it is.
    inline static bool initialView = true;

    // The layers that can hide the car from the camera: every layer a default cast sees but the
    // lens-flare ignore layer.
    static std::uint32_t OcclusionLayerMask();
    // The view has to be blocked for longer than this before the camera pulls in.
    static constexpr float BlockedTimeBeforePullIn = 0.01f;
    // The fly-by re-aims its target only this close to the next waypoint.
    static constexpr float FlyByAimDistance = 15.0f;

    float height = 1.0f;
    float distance = 4.0f;
    bool roadCamera = false;
    engine::Ref<engine::Transform> CameraTarget;
    float count = 0.0f;
    engine::Ref<render::Camera> _cameraRef;
    engine::Vector3 _velocity;
    engine::Ref<engine::Rigidbody> _targetRigidbody;
    engine::Ref<engine::Transform> target1;
    bool _hasRunOnce = false;
    engine::Ref<engine::GameObject> cameraToFollow;
    int currentRoadpoint = 0;
    engine::Vector3 prevVelocity;
    engine::Vector3 currentVelocity;
    engine::Ref<TavroLevelLoadVariables> loadedSettings;
    engine::Vector3 prevVelocityTarget;
    engine::Vector3 RelativeWaypointPosition;
    std::vector<engine::Ref<TavroCarControllInput>> potentialTarget;
    float heightDamping = 3.0f;
    float delayStartTime = 0.0f;
    float rotationDamping = 3.0f;
    std::uint32_t ignoreLayers = engine::LayerMask::Everything;
    engine::Ref<engine::Transform> roadPoints;
    bool forceFreeCamera = false;
    int zoomFactorMin = 5;
    int zoomFactorMax = 25;
    int zoomingDistance = 100;
    float initialViewSpeed = 50.0f;
    bool isColliding = false;
    bool overridePosition = false;
    bool overrideLookAt = false;
    bool overrideCollisionCorrection = false;
    engine::Vector3 distanceSides;
    float sidesDamping = 0.0f;
    bool activateDampingSpeed = false;
    float dampingSpeedMultiplierMin = 0.1f;
    float dampingSpeedMultiplierMax = 1.0f;
    float dampingMinSpeed = 5.0f;
    float dampingMaxSpeed = 20.0f;
    float currentDampingSpeedMultiplier = 1.0f;
    engine::Vector3 externalRotation;
    bool useTargetUpVector = false;
    bool ignoreTimeScale = false;

    float GetHeight() const { return height; }
    float GetDistance() const { return distance; }
    float GetHeightDamping() const { return heightDamping; }
    float GetRotationDamping() const { return rotationDamping; }
    void SetHeight(float value) { height = value; }
    void SetDistance(float value) { distance = value; }
    void SetHeightDamping(float value) { heightDamping = value; }
    void SetRotationDamping(float value) { rotationDamping = value; }
    engine::Transform* GetTarget() const { return CameraTarget.get(); }
    static bool GetInitialView() { return initialView; }
    static void SetInitialView(bool value) { initialView = value; }

    // Follows the mount and makes the race record of the mount's car (the player's car) the
    // followed car.
    void SetCamera(TavroCameraPosition& mount);
    // The fly-by: steers the dummy along the racing line after every physics step until any key
    // is held.
    engine::Routine InitialRaceView();

    // Whether any key or button is held; the input layer installs its own. Without one no key
    // is ever held.
    static void SetAnyKeySource(std::function<bool()> source);

    // The damping scale for a car body moving at squaredSpeed (m²/s²).
    float DampingSpeedMultiplier(float squaredSpeed) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    // The car whose mount the camera was handed (the player's car), or null.
    TavroCarControllerAI* PlayerCar() const;
    void ApplyMount(TavroCameraPosition& mount);
    void FollowTarget(float frameTime);

    engine::Ref<TavroCameraPosition> mount_;
    engine::Ref<TavroCarControllerAI> playerCar_;
    bool flyByStarted_ = false;
    bool mountPending_ = false;
};
