#include "platform/vehiclephysics/VehicleModel.h"

#include <algorithm>
#include <cmath>

namespace vehiclephysics {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kRadToDeg = 57.2957795f;
constexpr float kDegToRad = 0.0174532925f;
constexpr float kRpmPerRadS = 9.54929658f;
// Below this forward speed a reversed throttle selects the other direction instead of braking.
constexpr float kDirectionChangeSpeed = 1.0f;
// Slip angles are measured against at least this forward speed, so that a car at a
// standstill does not see huge angles from tiny sideways creep.
constexpr float kMinSlipSpeed = 3.0f;

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float Sign(float v)
{
    return v >= 0.0f ? 1.0f : -1.0f;
}

} // namespace

VehicleModel::VehicleModel(physics::World& world, physics::Body& body, VehicleTuning tuning)
    : world_(world), body_(body), tuning_(std::move(tuning)),
      peakSlipTan_(std::tan(tuning_.peakSlipAngle * kDegToRad))
{
    wheels_.resize(tuning_.wheels.size());
    lastCompression_.assign(tuning_.wheels.size(), -1.0f);
    rpm_ = tuning_.idleRpm;
    maxSteerAngle_ = tuning_.maxSteerAngle;
    body_.SetNeverSleep(true);
    ApplyMassProperties();
}

void VehicleModel::ApplyMassProperties()
{
    float rearZ = 0.0f, frontZ = 0.0f;
    bool any = false;
    for (const WheelTuning& w : tuning_.wheels) {
        rearZ = any ? std::min(rearZ, w.position.z()) : w.position.z();
        frontZ = any ? std::max(frontZ, w.position.z()) : w.position.z();
        any = true;
    }
    const float position =
        Clamp01(settings.centerOfMassPosition >= 0.0f ? settings.centerOfMassPosition : tuning_.centerOfMassPosition);
    const float height = tuning_.centerOfMassHeight + settings.centerOfMassHeightOffset;
    if (position == appliedComPosition_ && height == appliedComHeight_) {
        return;
    }
    appliedComPosition_ = position;
    appliedComHeight_ = height;
    body_.SetMass(tuning_.mass);
    const btVector3 size = tuning_.bodyHalfExtents * 2.0f;
    const float k = tuning_.mass / 12.0f * tuning_.inertiaScale;
    body_.SetInertiaTensor({k * (size.y() * size.y() + size.z() * size.z()),
                            k * (size.x() * size.x() + size.z() * size.z()),
                            k * (size.x() * size.x() + size.y() * size.y())});
    body_.SetCenterOfMass({0.0f, height, Lerp(rearZ, frontZ, position)});
}

int VehicleModel::GroundedWheels() const
{
    return static_cast<int>(std::count_if(wheels_.begin(), wheels_.end(),
                                          [](const WheelState& w) { return w.grounded; }));
}

VehicleAudioState VehicleModel::Audio() const
{
    return {rpm_, engineLoad_, skidRatio_, gear_};
}

float VehicleModel::EngineTorque(float rpm) const
{
    const auto& curve = tuning_.torqueCurve;
    if (curve.empty()) {
        return 0.0f;
    }
    if (rpm <= curve.front().rpm) {
        return curve.front().torque;
    }
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (rpm <= curve[i].rpm) {
            const float t = (rpm - curve[i - 1].rpm) / (curve[i].rpm - curve[i - 1].rpm);
            return Lerp(curve[i - 1].torque, curve[i].torque, t);
        }
    }
    return curve.back().torque;
}

float VehicleModel::DriveForce(float throttle) const
{
    if (gear_ == 0 || throttle == 0.0f || shiftTimer_ > 0.0f) {
        return 0.0f;
    }
    // The rev limiter fades the torque over the last few hundred rpm.
    const float limiter = std::clamp((tuning_.maxRpm - rpm_) / 300.0f, 0.0f, 1.0f);
    const float ratio = gear_ < 0 ? tuning_.reverseRatio
                                  : tuning_.gearRatios[static_cast<std::size_t>(gear_ - 1)];
    const float radius = tuning_.wheels.empty() ? 0.34f : tuning_.wheels.front().radius;
    const float torque = EngineTorque(rpm_) * std::fabs(throttle) * limiter;
    const float force = torque * ratio * tuning_.finalDrive * tuning_.drivetrainEfficiency / radius;
    return gear_ < 0 ? -force : force;
}

void VehicleModel::UpdateGearbox(float dt, float forwardSpeed, float& throttle, float& brake)
{
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    // A throttle against the direction of travel brakes first, then selects that direction.
    if (throttle > 0.0f) {
        if (gear_ < 0 && forwardSpeed < -kDirectionChangeSpeed) {
            brake = std::max(brake, throttle);
            throttle = 0.0f;
        } else if (gear_ <= 0) {
            gear_ = 1;
        }
    } else if (throttle < 0.0f) {
        if (gear_ > 0 && forwardSpeed > kDirectionChangeSpeed) {
            brake = std::max(brake, -throttle);
            throttle = 0.0f;
        } else {
            gear_ = -1;
        }
    }
    if (gear_ <= 0 || tuning_.gearRatios.empty()) {
        return;
    }
    const int top = static_cast<int>(tuning_.gearRatios.size());
    const float radius = tuning_.wheels.empty() ? 0.34f : tuning_.wheels.front().radius;
    const auto wheelRpm = [&](int gear) {
        return std::fabs(forwardSpeed) / radius * tuning_.gearRatios[static_cast<std::size_t>(gear - 1)] *
               tuning_.finalDrive * kRpmPerRadS;
    };
    if (shiftTimer_ > 0.0f) {
        return;
    }
    if (gear_ < top && wheelRpm(gear_) > tuning_.shiftUpRpm) {
        ++gear_;
        shiftTimer_ = tuning_.shiftTime;
    } else if (gear_ > 1 && wheelRpm(gear_) < tuning_.shiftDownRpm && wheelRpm(gear_ - 1) < tuning_.shiftUpRpm * 0.95f) {
        --gear_;
        shiftTimer_ = tuning_.shiftTime * 0.5f;
    }
}

void VehicleModel::UpdateEngineRpm(float dt, float driveSpeed, float throttle)
{
    const float radius = tuning_.wheels.empty() ? 0.34f : tuning_.wheels.front().radius;
    float ratio = 0.0f;
    if (gear_ > 0) {
        ratio = tuning_.gearRatios[static_cast<std::size_t>(gear_ - 1)];
    } else if (gear_ < 0) {
        ratio = tuning_.reverseRatio;
    }
    const float fromWheels = (std::fabs(driveSpeed) + wheelSpin_) / radius * ratio * tuning_.finalDrive * kRpmPerRadS;
    float target = fromWheels;
    if (gear_ == 1 || gear_ < 0) {
        // The clutch slips at launch: the engine holds revs above the wheels' speed.
        target = std::max(target, tuning_.idleRpm + std::fabs(throttle) * (tuning_.shiftDownRpm - tuning_.idleRpm));
    }
    rpm_ = MoveTowards(rpm_, std::clamp(target, tuning_.idleRpm, tuning_.maxRpm), 30000.0f * dt);
}

void VehicleModel::Step(float dt)
{
    if (!(dt > 0.0f)) {
        return;
    }
    Prepare();
    Advance(dt);
}

void VehicleModel::Prepare()
{
    ApplyMassProperties();
}

void VehicleModel::Advance(float dt)
{
    const btTransform pose = body_.Pose();
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 up = basis.getColumn(1);
    const btVector3 forward = basis.getColumn(2);
    const btVector3 right = basis.getColumn(0);
    const btVector3 velocity = body_.Velocity();
    const btVector3 com = body_.WorldCenterOfMass();
    const float forwardSpeed = velocity.dot(forward);
    const float sideSpeed = velocity.dot(right);
    speed_ = forwardSpeed;

    float throttle = std::clamp(std::isfinite(input.throttle) ? input.throttle : 0.0f, -1.0f, 1.0f);
    float brake = Clamp01(std::isfinite(input.brake) ? input.brake : 0.0f);
    const float handbrake = Clamp01(std::isfinite(input.handbrake) ? input.handbrake : 0.0f);
    const float steer = std::clamp(std::isfinite(input.steer) ? input.steer : 0.0f, -1.0f, 1.0f);
    throttle_ = throttle;
    UpdateGearbox(dt, forwardSpeed, throttle, brake);

    // Steering: the limit cuts the lock to about what the front tyres can hold at this
    // speed; the assist steers against the drift so a slide can be caught.
    float wheelbase = 2.6f;
    if (tuning_.wheels.size() >= 2) {
        float minZ = tuning_.wheels.front().position.z(), maxZ = minZ;
        for (const WheelTuning& w : tuning_.wheels) {
            minZ = std::min(minZ, w.position.z());
            maxZ = std::max(maxZ, w.position.z());
        }
        wheelbase = std::max(0.5f, maxZ - minZ);
    }
    const float speedAbs = std::fabs(forwardSpeed);
    float lockAngle = tuning_.maxSteerAngle;
    if (settings.steeringLimit > 0.0f && speedAbs > 1.0f) {
        const float holdable =
            std::atan(wheelbase * tuning_.lateralGrip * kGravity / (speedAbs * speedAbs)) * kRadToDeg * 1.5f;
        const float limited = std::clamp(holdable, 3.0f, tuning_.maxSteerAngle);
        lockAngle = Lerp(tuning_.maxSteerAngle, limited, Clamp01(settings.steeringLimit));
    }
    maxSteerAngle_ = lockAngle;
    float target = steer * lockAngle;
    if (settings.steeringAssist > 0.0f && forwardSpeed > 2.0f) {
        const float drift = std::atan2(sideSpeed, forwardSpeed) * kRadToDeg;
        target += drift * Clamp01(settings.steeringAssist);
    }
    target = std::clamp(target, -tuning_.maxSteerAngle, tuning_.maxSteerAngle);
    steerAngle_ = MoveTowards(steerAngle_, target, tuning_.steerSpeed * dt);

    // Wheels stand on every layer but "Ignore Raycast" (2), never on triggers or their own car.
    const physics::QueryFilter filter{~(1u << 2), physics::TriggerQuery::Ignore, &body_};
    const std::size_t count = tuning_.wheels.size();
    int groundedCount = 0;
    // Suspension first: the tyres need the loads. The wheels' rays go to the world together.
    rays_.resize(count);
    hits_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const WheelTuning& ws = tuning_.wheels[i];
        wheels_[i].rayOrigin = pose * ws.position;
        rays_[i] = {wheels_[i].rayOrigin, -up, ws.suspensionDistance + ws.radius};
    }
    world_.Raycasts(rays_, filter, hits_);
    for (std::size_t i = 0; i < count; ++i) {
        const WheelTuning& ws = tuning_.wheels[i];
        WheelState& w = wheels_[i];
        const std::optional<physics::RayHit>& hit = hits_[i];
        w.grounded = hit.has_value() && hit->normal.dot(up) > 0.2f;
        if (!w.grounded) {
            w.suspensionCompression = 0.0f;
            w.downforce = 0.0f;
            lastCompression_[i] = 0.0f;
            continue;
        }
        w.hit = *hit;
        ++groundedCount;
        const float extension = hit->distance - ws.radius;
        const float compression = ws.suspensionDistance - std::max(0.0f, extension);
        const float last = lastCompression_[i] < 0.0f ? compression : lastCompression_[i];
        const float compressionSpeed = (compression - last) / dt;
        lastCompression_[i] = compression;
        float force = ws.spring * compression + ws.damper * compressionSpeed;
        if (extension < 0.0f) { // bump stop: the tyre itself is squashed
            force += ws.spring * 5.0f * -extension;
        }
        w.downforce = std::max(0.0f, force);
        w.suspensionCompression = ws.suspensionDistance > 0.0f ? Clamp01(compression / ws.suspensionDistance) : 1.0f;
        // The collider is the hit body's own: asked of the body, not looked up in the world.
        const physics::ColliderEntry* ground = hit->body != nullptr ? hit->body->FindCollider(hit->collider) : nullptr;
        w.surfaceGrip = ground != nullptr ? ground->material.tyreGrip : 1.0f;
    }

    const float staticLoad = count > 0 ? tuning_.mass * kGravity / static_cast<float>(count) : 0.0f;
    const float massShare = groundedCount > 0 ? tuning_.mass / static_cast<float>(groundedCount) : tuning_.mass;
    int drivenGrounded = 0;
    int drivenTotal = 0;
    float driveSpeed = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        if (tuning_.wheels[i].drive) {
            ++drivenTotal;
            if (wheels_[i].grounded) {
                ++drivenGrounded;
            }
        }
    }
    const float driveTotal = DriveForce(throttle);
    engineLoad_ = std::fabs(throttle);
    const float balance = std::clamp(settings.tireFrictionBalance, 0.0f, 1.0f);
    float frontBrakeWheels = 0.0f, rearBrakeWheels = 0.0f;
    for (const WheelTuning& ws : tuning_.wheels) {
        (ws.steer ? frontBrakeWheels : rearBrakeWheels) += 1.0f;
    }
    float handbrakeWheels = 0.0f;
    for (const WheelTuning& ws : tuning_.wheels) {
        handbrakeWheels += ws.handbrake ? 1.0f : 0.0f;
    }
    float spinDemand = 0.0f;
    float skidSum = 0.0f;
    forces_.clear(); // the tyres' loads and forces, pushed on the body after the wheels
    // A steered wheel points along the steering angle, any other straight ahead.
    const float steeredAngle = steerAngle_ * kDegToRad;
    const float steeredCos = std::cos(steeredAngle);
    const float steeredSin = std::sin(steeredAngle);
    const float straightAngle = 0.0f * kDegToRad;
    const float straightCos = std::cos(straightAngle);
    const float straightSin = std::sin(straightAngle);

    for (std::size_t i = 0; i < count; ++i) {
        const WheelTuning& ws = tuning_.wheels[i];
        WheelState& w = wheels_[i];
        w.steerAngle = ws.steer ? steerAngle_ : 0.0f;
        if (!w.grounded) {
            w.tireForce = {0, 0, 0};
            w.gripUsed = 0.0f;
            w.lateralSlip = w.longitudinalSlip = w.combinedTireSlip = 0.0f;
            w.downforceRatio = 0.0f;
            w.contactVelocity = {0, 0, 0};
            if (ws.drive && throttle != 0.0f) {
                w.spinRate = MoveTowards(w.spinRate, Sign(throttle) * 150.0f, 200.0f * dt);
            }
            w.spinAngle = std::fmod(w.spinAngle + w.spinRate * dt * kRadToDeg, 360.0f);
            continue;
        }
        const btVector3 normal = w.hit.normal;
        const btVector3 steeredForward = ws.steer ? forward * steeredCos + right * steeredSin
                                                  : forward * straightCos + right * straightSin;
        btVector3 tireForward = steeredForward - normal * steeredForward.dot(normal);
        tireForward.safeNormalize();
        // Left-handed axes: right = up x forward, with the numbers of a plain cross product.
        btVector3 tireRight = normal.cross(tireForward);
        tireRight.safeNormalize();

        const btVector3 contactVelocity = body_.PointVelocity(w.hit.point);
        w.contactVelocity = contactVelocity;
        const float vLong = contactVelocity.dot(tireForward);
        const float vLat = contactVelocity.dot(tireRight);
        if (ws.drive) {
            driveSpeed += vLong / static_cast<float>(std::max(1, drivenGrounded));
        }

        const float load = w.downforce;
        w.downforceRatio = staticLoad > 0.0f ? load / staticLoad : 0.0f;
        const float balanceScale = ws.steer ? 2.0f * balance : 2.0f * (1.0f - balance);
        const float surface = std::max(0.0f, w.surfaceGrip);
        const float maxLateral = tuning_.lateralGrip * surface * balanceScale * load;
        const float maxLongitudinal = tuning_.longitudinalGrip * surface * balanceScale * load;
        const float maxLateralSafe = std::max(maxLateral, 1e-3f);
        const float maxLongitudinalSafe = std::max(maxLongitudinal, 1e-3f);

        // Sideways: linear in the slip angle up to the peak, capped so that at low speed
        // the tyre never pushes past zero sideways speed within a step.
        const float slipTan = vLat / std::max(std::fabs(vLong), kMinSlipSpeed);
        const float stiffness = maxLateral / peakSlipTan_;
        float lateral = -stiffness * slipTan;

        // Along: drive, brake, handbrake and rolling resistance.
        float drive = 0.0f;
        if (ws.drive && drivenGrounded > 0) {
            drive = driveTotal / static_cast<float>(drivenGrounded);
            if (settings.tractionControl > 0.0f) {
                const float lateralShare = std::min(1.0f, std::fabs(lateral) / maxLateralSafe);
                const float holdable = maxLongitudinal * std::sqrt(std::max(0.05f, 1.0f - lateralShare * lateralShare));
                const float limited = std::min(std::fabs(drive), holdable);
                drive = Sign(drive) * Lerp(std::fabs(drive), limited, Clamp01(settings.tractionControl));
            }
        }
        const float stopForce = massShare * std::fabs(vLong) / dt; // force that stops the wheel this step
        float retard = 0.0f;
        if (brake > 0.0f) {
            const float share = ws.steer ? tuning_.brakeBalance / std::max(1.0f, frontBrakeWheels)
                                         : (1.0f - tuning_.brakeBalance) / std::max(1.0f, rearBrakeWheels);
            retard += brake * tuning_.brakeForce * share;
        }
        bool locked = false;
        if (ws.handbrake && handbrake > 0.0f) {
            retard += handbrake * tuning_.handbrakeForce / std::max(1.0f, handbrakeWheels);
            locked = handbrake * tuning_.handbrakeForce / std::max(1.0f, handbrakeWheels) > maxLongitudinal;
        }
        retard += tuning_.rollingResistance * load;
        float longitudinal = drive - Sign(vLong) * std::min(retard, stopForce);
        if (locked) {
            // A locked wheel slides: it takes the whole friction circle lengthways.
            lateral *= 0.5f;
        }

        // Friction circle with fall-off: past the peak the grip drops towards slideGrip,
        // which is what lets a dirt car hang its tail out and hold a slide. A spinning driven
        // wheel slides lengthways as far as it spins, measured against the slip speed at which
        // the tyre peaks: wheelspin turns the tyre's force along its heading and the tail
        // stays out for as long as the throttle keeps the wheels spinning.
        float ux = longitudinal / maxLongitudinalSafe;
        if (ws.drive && drive != 0.0f && wheelSpin_ > 0.0f) {
            const float peakSlipSpeed = std::max(
                1.0f, std::max(std::fabs(vLong), kMinSlipSpeed) * peakSlipTan_);
            ux = Sign(drive) * std::max(std::fabs(ux), wheelSpin_ / peakSlipSpeed);
        }
        const float uy = lateral / maxLateralSafe;
        const float used = std::sqrt(ux * ux + uy * uy);
        w.gripUsed = used;
        if (used > 1.0f) {
            const float fall = Clamp01((used - 1.0f) / std::max(0.01f, tuning_.slideRange));
            const float grip = Lerp(1.0f, tuning_.slideGrip, fall);
            longitudinal = ux / used * grip * maxLongitudinal;
            lateral = uy / used * grip * maxLateral;
        }
        if (ws.drive && drive != 0.0f) {
            spinDemand = std::max(spinDemand, std::fabs(drive) / maxLongitudinalSafe - 1.0f);
        }
        const float lateralCap = massShare * std::fabs(vLat) / dt;
        lateral = std::clamp(lateral, -lateralCap, lateralCap);

        w.lateralSlip = used > 1.0f || std::fabs(vLat) > 1.0f ? std::fabs(vLat) : 0.0f;
        w.longitudinalSlip = locked ? std::fabs(vLong) : (ws.drive ? wheelSpin_ : 0.0f);
        w.combinedTireSlip = std::sqrt(w.lateralSlip * w.lateralSlip + w.longitudinalSlip * w.longitudinalSlip);
        skidSum += Clamp01((w.combinedTireSlip - 1.0f) / 5.0f);

        const float surfaceSpeed = locked ? 0.0f : vLong + (ws.drive ? Sign(throttle) * wheelSpin_ : 0.0f);
        w.spinRate = surfaceSpeed / ws.radius;
        w.spinAngle = std::fmod(w.spinAngle + w.spinRate * dt * kRadToDeg, 360.0f);

        // Tyre forces act a little above the ground, towards the centre of mass height,
        // so that cornering leans the car without tipping it as a rigid lever would.
        const float height = (com - w.hit.point).dot(up);
        const btVector3 at = w.hit.point + up * (height * (1.0f - tuning_.rollInfluence));
        w.tireForce = tireForward * longitudinal + tireRight * lateral;
        forces_.push_back({normal * load, w.hit.point});
        forces_.push_back({w.tireForce, at});
    }
    body_.AddForcesAtPositions(forces_);

    // Driven wheels spin up when the tyres cannot take the torque, and settle when they can.
    const float spinTarget = std::min(20.0f, spinDemand * 12.0f);
    wheelSpin_ = MoveTowards(wheelSpin_, spinTarget, (spinTarget > wheelSpin_ ? 40.0f : 25.0f) * dt);
    if (drivenTotal > 0 && drivenGrounded == 0) {
        driveSpeed = forwardSpeed;
    }
    UpdateEngineRpm(dt, driveSpeed, throttle);
    skidRatio_ = count > 0 ? skidSum / static_cast<float>(count) : 0.0f;

    // Air: drag against the motion, downforce along the car's down axis.
    const float speedSq = velocity.length2();
    if (speedSq > 1e-6f) {
        const float drag = tuning_.dragCoefficient + std::max(0.0f, settings.aeroDrag);
        body_.AddForce(-velocity * (std::sqrt(speedSq) * drag));
        const float forwardSq = forwardSpeed * forwardSpeed;
        body_.AddForce(-up * (tuning_.downforceCoefficient * forwardSq));
    }
}

std::unique_ptr<physics::Body> CreateVehicleBody(physics::World& world, const VehicleTuning& tuning,
                                                 const btTransform& pose)
{
    physics::Body::Settings settings;
    settings.kind = physics::BodyKind::Dynamic;
    settings.mass = tuning.mass;
    settings.neverSleep = true;
    settings.angularDrag = 0.05f;
    auto body = std::make_unique<physics::Body>(world, settings);
    physics::Material material;
    material.staticFriction = material.dynamicFriction = 0.3f;
    body->AddCollider(physics::ShapeDesc::Box(tuning.bodyHalfExtents),
                      btTransform(btQuaternion::getIdentity(), tuning.bodyCenter), material);
    body->SetPose(pose);
    return body;
}

} // namespace vehiclephysics
