/*
 * Sends the state of a car over the network and moves the receiving copy smoothly toward it.
 * GetMessage packs pose, wheels, tyre data, throttle, ping and velocity into a CarStateBlock.
 * ParseMessage applies the wheel and throttle values at once but only stores the pose, velocity
 * and arrival time. Update then uses those each frame to predict where the car is now and to ease
 * the transform there, so motion continues between blocks.
 */
#include "racescene/CarSmoothing.h"

#include "foundation/MonobehaviourHelpers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleTireEffects.h"
#include "racescene/CarStateBlock.h"
#include "racescene/PlayerAPI.h"

#include <algorithm>

namespace helpers = KVD::Util::Helpers::MonobehaviourHelpers;

namespace {

// Every layer but the engine's "Ignore Raycast".
constexpr std::uint32_t WHEEL_RAY_LAYERS = ~(1u << 2);

} // namespace

void CarSmoothing::Awake()
{
    helpers::CheckComponentExists(*this, _rigidBody);
    helpers::CheckComponentExists(*this, _vehicleController);
    helpers::CheckComponentExists(*this, _vehicleTireEffects);
    // Until the first block arrives, the target is the car's own starting pose.
    _pastPosition = transform().position();
    _pastRotation = transform().rotation();
}

void CarSmoothing::Start()
{
    if (auto* view = GetComponent<net::NetworkView>(); view && view->Client()) view->Client()->SetSendRate(SEND_RATE);
}

void CarSmoothing::WriteStream(net::Bytes& data) { data = GetMessage(); }

void CarSmoothing::ReadStream(std::span<const std::uint8_t> data) { ParseMessage(data); }

std::vector<std::uint8_t> CarSmoothing::GetMessage()
{
    CarStateBlock block;
    block.position = transform().position();
    block.rotation = transform().rotation();
    const std::vector<vehiclephysics::Wheel>& wheels = _vehicleController->wheels;
    // Bounded by both sizes, so a car with fewer wheels leaves the remaining block entries at
    // their defaults.
    for (std::size_t i = 0; i < wheels.size() && i < block.wheelSpin.size(); ++i) {
        if (wheels[i].wheelTransform) block.wheelSpin[i] = wheels[i].wheelTransform->localEulerAngles().x;
    }
    if (!wheels.empty() && wheels[0].wheelTransform) {
        block.steeringAngle = CarStateBlock::SteeringAngle(wheels[0].wheelTransform->localEulerAngles().y);
    }
    const std::vector<vehiclephysics::WheelData>& data = _vehicleController->wheelData();
    if (!data.empty()) {
        // One contact velocity stands for the whole car, taken from wheel 0; the receiver gives it
        // to all its wheels.
        block.wheelVelocity = data[0].contactVelocity;
        block.frontDownforce = data[0].downforceRatio;
    }
    // Indices 0 and 1 are the front pair and 2 onward the rear, the same split ParseMessage uses.
    if (data.size() > 2) block.rearDownforce = data[2].downforceRatio;
    for (std::size_t i = 0; i < data.size() && i < block.slip.size(); ++i) block.slip[i] = data[i].combinedTireSlip;
    block.throttle = _vehicleController->throttleInput;
    if (const PlayerAPI* player = PlayerAPI::Instance()) block.averagePing = player->AveragePing();
    block.velocity = _rigidBody->velocity();
    return block.Pack();
}

void CarSmoothing::ParseMessage(std::span<const std::uint8_t> data)
{
    const std::optional<CarStateBlock> block = CarStateBlock::Parse(data);
    if (!block) {
        // Only the first dropped block is logged, so a stream of bad ones does not flood the log;
        // the count goes on. Nothing of a dropped block is applied.
        if (_blocksDropped++ == 0) engine::Log::Warning("A car state of {0} bytes from {1} was dropped.", data.size(), name());
        return;
    }
    ++_blocksReceived;
    _pastPosition = block->position;
    _pastRotation = block->rotation;
    _vehicleController->throttleInput = block->throttle;
    _averagePing = block->averagePing;
    _currentVelocity = block->velocity;

    // Only wheels 0 and 1 take the steering angle; the rear pair uses the overload that leaves the
    // yaw alone.
    SetWheelLocalEuler(0, block->wheelSpin[0], block->steeringAngle);
    SetWheelLocalEuler(1, block->wheelSpin[1], block->steeringAngle);
    SetWheelLocalEuler(2, block->wheelSpin[2]);
    SetWheelLocalEuler(3, block->wheelSpin[3]);

    std::vector<vehiclephysics::WheelData>& wheels = _vehicleController->mutableWheelData();
    for (std::size_t i = 0; i < wheels.size() && i < block->slip.size(); ++i) {
        const float downforce = i < 2 ? block->frontDownforce : block->rearDownforce;
        UpdateNetworkedWheelData(i, wheels[i], block->wheelVelocity, downforce, block->slip[i]);
    }
    // Local arrival time, so the prediction never compares the clocks of two machines.
    _updateTime = engine::Time::time();
}

void CarSmoothing::SetWheelLocalEuler(std::size_t index, float x, float y)
{
    const std::vector<vehiclephysics::Wheel>& wheels = _vehicleController->wheels;
    if (index >= wheels.size() || !wheels[index].wheelTransform) return;
    engine::Transform& wheel = *wheels[index].wheelTransform;
    wheel.SetLocalEulerAngles({x, y, wheel.localEulerAngles().z});
}

void CarSmoothing::SetWheelLocalEuler(std::size_t index, float x)
{
    const std::vector<vehiclephysics::Wheel>& wheels = _vehicleController->wheels;
    if (index >= wheels.size() || !wheels[index].wheelTransform) return;
    engine::Transform& wheel = *wheels[index].wheelTransform;
    // Only the spin is replaced; yaw and roll are written back as read.
    const engine::Vector3 euler = wheel.localEulerAngles();
    wheel.SetLocalEulerAngles({x, euler.y, euler.z});
}

void CarSmoothing::UpdateNetworkedWheelData(std::size_t index, vehiclephysics::WheelData& wheel, engine::Vector3 velocity,
                                            float downforceRatio, float slip)
{
    wheel.contactVelocity = velocity;
    wheel.downforceRatio = downforceRatio;
    wheel.combinedTireSlip = slip;
    const std::vector<vehiclephysics::Wheel>& wheels = _vehicleController->wheels;
    const engine::WheelCollider* collider = index < wheels.size() ? wheels[index].wheelCollider.get() : nullptr;
    if (!collider) return;
    // Contact with the ground is measured here against the local track rather than taken from the
    // block, so hit data matches the surface under this copy.
    wheel.grounded = collider->GetGroundHit(wheel.hit);
    wheel.rayOrigin = collider->RayOrigin();
    wheel.rayHit = {};
    // The ray reaches as far as the wheel can at full droop: suspension travel plus radius. The
    // car's own body is ignored, or it could be hit first.
    engine::Physics::RaycastIgnoring(_rigidBody.get(), wheel.rayOrigin, -collider->transform().up(), wheel.rayHit,
                                     collider->suspensionDistance() + collider->radius(), WHEEL_RAY_LAYERS,
                                     engine::QueryTriggerInteraction::Ignore);
}

void CarSmoothing::Update()
{
    if (!_shouldHandlePosition) return;
    // The age of the stored state: the ping it reported plus the time since it arrived.
    const float horizon = _averagePing + (engine::Time::time() - _updateTime);
    // Predicts over twice that age. With a ping of 0.05 s, 0.05 s since arrival and 50 m/s, the
    // target lies 50 * 0.2 = 10 m beyond the received position.
    const engine::Vector3 target = _pastPosition + _currentVelocity * (horizon * 2.0f);
    const float dt = engine::Time::deltaTime();
    // The cap at 1 keeps a long frame from overshooting the target.
    engine::Vector3 position = engine::Vector3::Lerp(transform().position(), target, std::min(dt * SMOOTHING_POS_DELAY, 1.0f));
    // The copy stays on the ground it is over; over nothing within reach its height stays.
    if (engine::Physics::RaycastIgnoring(_rigidBody.get(), position, -transform().up(), _hitResults, GROUND_RAY_LENGTH,
                                         engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::UseGlobal)) {
        position.y = _hitResults.point.y;
    }
    transform().SetPosition(position);
    // A component-wise blend of two rotations is shorter than unit length, hence the normalising.
    // Rotation is eased to the last received one, without prediction.
    transform().SetRotation(
        engine::Quaternion::Lerp(transform().rotation(), _pastRotation, std::min(dt * SMOOTHING_ROT_DELAY, 1.0f)).normalized());
}
