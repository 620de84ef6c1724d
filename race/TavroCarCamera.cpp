/*
 * Moves the race camera, first on an opening flight along the waypoints and then in a chase behind
 * the player's car. During the flight a coroutine steers a dummy rigid body, and the camera
 * follows it with the same code that later follows the car. SetCamera takes over a mount's
 * settings at once, but while the flight runs the change of target waits in mountPending_.
 * Following happens in LateUpdate and needs both a target and its rigid body. The flight ends at a
 * key press or when there are no waypoints.
 */
#include "race/TavroCarCamera.h"

#include "foundation/GameConstants.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"

#include <cmath>

namespace {

std::function<bool()>& AnyKeySource()
{
    // Created on first use, so a source can be installed however early the caller runs. While none
    // is set, AnyKeyHeld reports false.
    static std::function<bool()> source;
    return source;
}

bool AnyKeyHeld()
{
    const auto& source = AnyKeySource();
    return source && source();
}

// The engine's spherical interpolation of two vectors: the direction turns by angle, the length
// changes linearly; a zero vector at either end leaves only the straight blend.
engine::Vector3 Slerp(engine::Vector3 from, engine::Vector3 to, float t)
{
    t = engine::Mathf::Clamp01(t);
    const float lengthFrom = from.magnitude();
    const float lengthTo = to.magnitude();
    if (lengthFrom < 1e-6f || lengthTo < 1e-6f) return engine::Vector3::Lerp(from, to, t);
    const engine::Vector3 a = from / lengthFrom;
    const engine::Vector3 b = to / lengthTo;
    // Rounding can push the dot product of two unit vectors just past 1, where acos has no result.
    const float angle = std::acos(engine::Mathf::Clamp(engine::Vector3::Dot(a, b), -1.0f, 1.0f));
    const float length = lengthFrom + (lengthTo - lengthFrom) * t;
    // For nearly equal directions the sine below approaches zero, so a straight blend takes over.
    // As an ordinary case, (1,0,0) and (0,0,3) at t = 0.5 give the direction halfway between them
    // with length 2.
    if (angle < 1e-5f) return engine::Vector3::Lerp(a, b, t).normalized() * length;
    const float s = std::sin(angle);
    const engine::Vector3 direction = a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s);
    return direction * length;
}

} // namespace

// ---- TavroCameraPosition ----

void TavroCameraPosition::Start()
{
    _rootTransform = &transform().root();
    _originalLocalYPos = transform().localPosition().y;
    started_ = true;
}

void TavroCameraPosition::LateUpdate()
{
    Follow();
}

void TavroCameraPosition::Follow()
{
    // FollowTarget may call this before Start has run, hence the started_ test. A mount with
    // distance 0 keeps its place on the car.
    if (!started_ || distance == 0.0f || !_rootTransform) return;
    // The stored height is added along the world's up axis, so the car's pitch and roll do not
    // swing the mount. Its sideways and lengthwise offsets are not used.
    transform().SetPosition(_rootTransform->position() + engine::Vector3(0.0f, _originalLocalYPos, 0.0f));
}

// ---- TavroCarCamera ----

std::uint32_t TavroCarCamera::OcclusionLayerMask()
{
    // The stored value 10 of this constant is a layer number; read as a bit mask it would test
    // only layers 1 and 3, where nothing of a track lives, and the camera would never pull in.
    return engine::Physics::DefaultRaycastLayers & ~(1u << GameConstants::LENS_FLARE_IGNORE_LAYER_NUMBER);
}

void TavroCarCamera::SetAnyKeySource(std::function<bool()> source)
{
    AnyKeySource() = std::move(source);
}

void TavroCarCamera::Awake()
{
    _cameraRef = GetComponent<render::Camera>();
}

void TavroCarCamera::Start()
{
    if (TavroLevelLoadVariables* settings = engine::FindObjectOfType<TavroLevelLoadVariables>()) {
        loadedSettings = settings;
        initialViewSpeed = settings->initialViewSpeed;
    }
    // Without the opening view flyByStarted_ stays false, and SetCamera applies each mount at
    // once.
    if (!initialView) return;

    if (!cameraToFollow) {
        engine::GameObject& dummy = engine::GameObject::Create("DummyCamTarget");
        dummy.AddComponent<engine::Rigidbody>();
        cameraToFollow = &dummy;
    }
    cameraToFollow->name = "DummyCamTarget";
    engine::Rigidbody* dummyBody = cameraToFollow->GetComponent<engine::Rigidbody>();
    // With gravity on, the dummy would sink between waypoints, where nothing corrects its
    // velocity.
    if (dummyBody) dummyBody->SetUseGravity(false);

    // The flight owns the view while it runs; a mount the player's car handed over already
    // takes effect when it ends.
    if (CameraTarget && &CameraTarget->gameObject() != cameraToFollow.get()) mountPending_ = mount_ != nullptr;
    CameraTarget = &cameraToFollow->transform();

    const TavroWPManager::TransformList& line = TavroWPManager::waypoints;
    if (!line.empty() && line.front()) {
        prevVelocityTarget = engine::Vector3::zero;
        _targetRigidbody = CameraTarget->root().gameObject().GetComponent<engine::Rigidbody>();
        cameraToFollow->transform().SetPosition(line.front()->position());
        cameraToFollow->transform().SetRotation(line.front()->rotation());
    }
    flyByStarted_ = true;
    StartCoroutine(InitialRaceView());
}

engine::Routine TavroCarCamera::InitialRaceView()
{
    while (initialView) {
        if (AnyKeyHeld()) {
            initialView = false;
            TavroStatistics::startTime1 = engine::Time::timeSinceLevelLoad();
            engine::Log::Message("Start time!!");
        }
        const TavroWPManager::TransformList& line = TavroWPManager::waypoints;
        if (line.empty()) {
            initialView = false;
        } else if (CameraTarget && _targetRigidbody) {
            // The list may have become shorter than the stored index, which then starts again at
            // 0.
            currentRoadpoint = currentRoadpoint < static_cast<int>(line.size()) ? currentRoadpoint : 0;
            engine::Transform* waypoint = line[static_cast<std::size_t>(currentRoadpoint)].get();
            engine::Transform& target = *CameraTarget;
            if (waypoint) {
                RelativeWaypointPosition = waypoint->InverseTransformPoint(target.position());
                const float r = RelativeWaypointPosition.magnitude();
                // The velocity changes only within this distance of the current waypoint; between
                // such moments the dummy travels on with what it was last given.
                if (r <= FlyByAimDistance) {
                    const engine::Vector3 p = target.InverseTransformPoint(waypoint->position());
                    // Standing on the waypoint itself (where the flight starts) there is no
                    // distance to divide by: aim straight at it.
                    const float fraction = r > 0.0f ? 100.0f / r * engine::Time::fixedDeltaTime() : 1.0f;
                    // With prevVelocityTarget at zero, Slerp is a plain scaling of p. At a 0.02 s
                    // step and r = 10 the fraction is 0.2, so without scaled transforms v is 2 *
                    // initialViewSpeed long. Any r above 2 gives the same length; below that the
                    // fraction is capped at 1 and v shrinks with the distance.
                    const engine::Vector3 v = Slerp(prevVelocityTarget, p, fraction) * initialViewSpeed;
                    _targetRigidbody->SetVelocity(
                        target.TransformDirection({v.x, v.y + initialViewSpeed / 5.0f, v.z}));
                    if (r > 0.0f) {
                        // Turned after the velocity is set, since p and v are expressed in the
                        // dummy's frame before the turn. At zero distance there is no direction to
                        // look in.
                        target.LookAt(waypoint->position(), useTargetUpVector ? waypoint->up() : engine::Vector3::up);
                    }
                    currentRoadpoint = (currentRoadpoint + 1) % static_cast<int>(line.size());
                }
            }
        }
        co_await engine::WaitForFixedUpdate();
    }
    // The chase takes over: the mount the player's car chose meanwhile, and the dummy stops.
    if (_targetRigidbody && cameraToFollow && &_targetRigidbody->gameObject() == cameraToFollow.get()) {
        // Checked against the dummy because Update may already have switched _targetRigidbody to
        // the player's car, which must not be stopped.
        _targetRigidbody->SetVelocity(engine::Vector3::zero);
    }
    // If no mount was chosen during the flight, the camera stays with the dummy until SetCamera is
    // called.
    if (mountPending_ && mount_) ApplyMount(*mount_);
    mountPending_ = false;
}

void TavroCarCamera::SetCamera(TavroCameraPosition& mount)
{
    mount_ = &mount;
    // These settings take effect even during the flight, which is then seen at the new mount's
    // distance, height and field of view.
    height = mount.height;
    distance = mount.distance;
    heightDamping = mount.heightDamping;
    rotationDamping = mount.rotationDamping;
    if (_cameraRef) _cameraRef->fieldOfView = static_cast<float>(mount.fieldOfView);
    // Null when the mount's root carries no TavroCarControllerAI; Update then does nothing.
    playerCar_ = mount.transform().root().gameObject().GetComponent<TavroCarControllerAI>();
    TavroStatistics::CurrentCar = playerCar_;
    if (flyByStarted_ && initialView) {
        mountPending_ = true;
        return;
    }
    ApplyMount(mount);
}

void TavroCarCamera::ApplyMount(TavroCameraPosition& mount)
{
    CameraTarget = &mount.transform();
    _targetRigidbody = mount.transform().root().gameObject().GetComponent<engine::Rigidbody>();
}

TavroCarControllerAI* TavroCarCamera::PlayerCar() const
{
    return playerCar_.get();
}

float TavroCarCamera::DampingSpeedMultiplier(float squaredSpeed) const
{
    // The squared speed, and divided by the top of the range rather than its width: the scale
    // so reaches its top at 5 m/s with the defaults.
    const float fraction = engine::Mathf::Clamp01((squaredSpeed - dampingMinSpeed) / dampingMaxSpeed);
    return engine::Mathf::Lerp(dampingSpeedMultiplierMin, dampingSpeedMultiplierMax, fraction);
}

void TavroCarCamera::Update()
{
    TavroCarControllerAI* player = PlayerCar();
    if (!player) return;

    // Reset each frame, so the damping is neutral when the option is off or the car has no body to
    // measure.
    currentDampingSpeedMultiplier = 1.0f;
    if (activateDampingSpeed) {
        TavroCarControllInput* hub = player->GetCarInputs();
        if (hub && hub->body) currentDampingSpeedMultiplier = DampingSpeedMultiplier(hub->body->velocity().sqrMagnitude());
    }

    // Runs once, in the first frame after the opening view that has a player car and a potential
    // target. It overwrites the start time the key press set.
    if (!initialView && !_hasRunOnce && !potentialTarget.empty()) {
        TavroStatistics::startTime1 = engine::Time::timeSinceLevelLoad();
        if (!target1 && potentialTarget.front()) target1 = &potentialTarget.front()->transform();
        _targetRigidbody = player->gameObject().GetComponent<engine::Rigidbody>();
        TavroStatistics::CurrentCar = player;
        _hasRunOnce = true;
    }
}

void TavroCarCamera::LateUpdate()
{
    if (!CameraTarget || !_targetRigidbody) return;
    if (engine::Time::timeScale() == 0.0f && !ignoreTimeScale) return;
    // In a pause the scaled frame time is zero, so a camera that ignores the time scale needs the
    // unscaled one to keep moving.
    const float frameTime = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    FollowTarget(frameTime);
}

void TavroCarCamera::FollowTarget(float frameTime)
{
    // Moves the mount before its position is read. Its own LateUpdate may run after this one, and
    // the camera would then trail it by a frame.
    if (auto* mount = CameraTarget->gameObject().GetComponent<TavroCameraPosition>()) mount->Follow();
    engine::Transform& target = *CameraTarget;
    engine::Transform& self = transform();

    // A mount without distance is an on-board view: the camera takes its pose directly, with no
    // damping and no check for obstacles.
    if (distance <= 0.0f) {
        self.SetPosition(target.position());
        self.SetRotation(target.rotation());
        return;
    }

    const float f = frameTime * currentDampingSpeedMultiplier;
    // LerpAngle turns the short way round: from 350 to 10 degrees is a turn of 20. With a damping
    // of 3 and f = 0.02, 6 percent of it, 1.2 degrees, is made in this frame.
    const float yaw = engine::Mathf::LerpAngle(self.eulerAngles().y, target.eulerAngles().y, rotationDamping * f);
    const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, yaw + externalRotation.y, 0.0f);
    const float h = engine::Mathf::Lerp(self.position().y, target.position().y + height, heightDamping * f);

    // Yaw and height lag behind the target, but the horizontal distance is exact in each frame.
    engine::Vector3 position = target.position() - turn * engine::Vector3(0.0f, 0.0f, distance);
    position.y = h;
    self.SetPosition(position);

    if (!overrideLookAt) self.LookAt(target.position(), useTargetUpVector ? target.up() : engine::Vector3::up);
    // Added after LookAt, which would overwrite it. The y part is already in the turn above, where
    // it swings the camera around the target.
    self.SetLocalEulerAngles(self.localEulerAngles() + engine::Vector3(externalRotation.x, 0.0f, externalRotation.z));

    if (overrideCollisionCorrection) return;
    const engine::Vector3 start = target.position() + engine::Vector3(0.0f, height, 0.0f);
    engine::RaycastHit hit;
    // A hit on the target's own root does not count, or the car itself would pull the camera in.
    const bool blocked = engine::Physics::Linecast(start, self.position(), hit, OcclusionLayerMask()) && hit.transform() &&
                         &hit.transform()->root() != &target.root();
    if (!blocked) {
        count = 0.0f;
        return;
    }
    count += frameTime;
    // Waiting keeps an obstacle that passes briefly from jerking the view; a single clear frame
    // starts the count again.
    if (count > BlockedTimeBeforePullIn) {
        // Stops 0.28 short of the obstacle: a hit 4 m from the start puts the camera 3.72 m behind
        // the target. Since each frame begins again from the full distance, the camera returns as
        // soon as that line is clear.
        const float d = (hit.point - start).magnitude();
        self.SetPosition(target.position() - turn * engine::Vector3(0.0f, 0.0f, d - 0.28f) +
                         engine::Vector3(0.0f, height, 0.0f));
    }
}
