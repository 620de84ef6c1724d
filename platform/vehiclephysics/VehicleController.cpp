/*
 * Connects a car object to its VehicleModel and runs the models of a physics step as one batch.
 * Build creates the model from the wheel colliders; each FixedUpdate then copies inputs and
 * settings into it, prepares it and queues the car. When the world settles, the queued models
 * advance in parallel, and their results are copied back one car at a time before the followers
 * are called. The read-outs settle the world first, so reading one car early finishes the whole
 * batch queued so far.
 */
#include "platform/vehiclephysics/VehicleController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Workers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Rigidbody.h"

namespace vehiclephysics {

using engine::FromBullet;

// The vehicle models waiting for this physics step, in the order their FixedUpdate ran: the
// world settles them before it changes, the models advance on the worker threads, and each car
// is then written back and its followers told, one car after the other.
class VehicleSteps final : public physics::DeferredWork {
public:
    static VehicleSteps& Instance()
    {
        static VehicleSteps steps;
        return steps;
    }

    void Queue(VehicleController& controller, physics::World& world)
    {
        // One batch belongs to one world, so cars still waiting on another world are settled
        // before the queue changes hands.
        if (world_ != nullptr && world_ != &world) world_->Settle();
        world_ = &world;
        queued_.push_back(&controller);
        world.Defer(*this);
    }

    void Settle() override
    {
        world_ = nullptr;
        // Swapping leaves queued_ empty before any callback runs, so a car queued meanwhile joins
        // the next batch and does not disturb the lists being walked.
        running_.swap(queued_);
        // The parallel part touches only each car's own model; engine objects and followers wait
        // for the serial loop below.
        engine::Workers::ForEach(running_.size(), [this](std::size_t i) {
            VehicleController& car = *running_[i];
            car.model_->Advance(car.awaitedStep_);
        });
        for (VehicleController* car : running_) {
            // Cleared before the write-back and the callbacks: followers use the read-outs, which
            // would otherwise ask the world to settle again from inside this settle. It also makes
            // a FollowStep call from a follower run at once instead of growing the list.
            car->awaited_ = false;
            car->WriteBack();
            for (std::size_t i = 0; i < car->followers_.size(); ++i) car->followers_[i]->AfterVehicleStep();
            car->followers_.clear();
        }
        running_.clear();
    }

private:
    std::vector<VehicleController*> queued_;
    std::vector<VehicleController*> running_;
    physics::World* world_ = nullptr;
};

void VehicleController::Settled() const
{
    // This settles the whole world, not just this car. It does nothing when no step is pending, so
    // repeated reads are cheap.
    if (awaited_ && world_ != nullptr) world_->Settle();
}

void VehicleController::FollowStep(VehicleStepFollower& follower)
{
    if (awaited_) {
        // Registration lasts for one step, since the list is cleared after the callbacks; a
        // follower has to ask again each step.
        followers_.push_back(&follower);
    } else {
        follower.AfterVehicleStep();
    }
}

VehicleModel* VehicleController::model() const
{
    Settled();
    return model_.get();
}

const std::vector<WheelData>& VehicleController::wheelData() const
{
    Settled();
    return wheelData_;
}

float VehicleController::speed() const
{
    Settled();
    return model_ ? model_->Speed() : 0.0f;
}

float VehicleController::currentSteerAngle() const
{
    Settled();
    return model_ ? model_->SteerAngle() : 0.0f;
}

float VehicleController::maxSteerAngle() const
{
    Settled();
    return model_ ? model_->MaxSteerAngle() : tuning.maxSteerAngle;
}

float VehicleController::engineRpm() const
{
    Settled();
    return model_ ? model_->EngineRpm() : tuning.idleRpm;
}

int VehicleController::gear() const
{
    Settled();
    return model_ ? model_->Gear() : 0;
}

float VehicleController::skidRatio() const
{
    Settled();
    return model_ ? model_->SkidRatio() : 0.0f;
}

int VehicleController::groundedWheels() const
{
    int count = 0;
    for (const WheelData& w : wheelData()) {
        count += w.grounded ? 1 : 0;
    }
    return count;
}

VehicleAudioState VehicleController::audio() const
{
    Settled();
    return model_ ? model_->Audio() : VehicleAudioState{tuning.idleRpm, 0.0f, 0.0f, 0};
}

void VehicleController::OnDisable()
{
    // A pending step would otherwise write wheelData_ later, over values streamed in through
    // mutableWheelData, which does not settle.
    Settled();
}

void VehicleController::OnDestroy()
{
    // The queue holds a raw pointer to this controller, so its step has to finish before the
    // object goes away.
    Settled();
}

void VehicleController::Start()
{
    Build();
}

void VehicleController::Build()
{
    auto* rb = GetComponent<engine::Rigidbody>();
    if (rb == nullptr) {
        engine::Log::Error("VehicleController on {0} needs a Rigidbody", name());
        // Without a model the read-outs return resting values and FixedUpdate does nothing.
        return;
    }
    rigidbody_ = engine::Ref<engine::Rigidbody>(rb);
    if (wheels.empty()) {
        for (engine::WheelCollider* wc : GetComponentsInChildren<engine::WheelCollider>()) {
            Wheel w;
            w.wheelCollider = engine::Ref<engine::WheelCollider>(wc);
            const auto children = wc->transform().children();
            if (!children.empty()) {
                w.wheelTransform = engine::Ref<engine::Transform>(children.front());
            }
            // Wheels ahead of the car's origin steer; those at or behind it drive and take the
            // handbrake.
            w.steer = transform().InverseTransformPoint(wc->RayOrigin()).z > 0.0f;
            w.drive = !w.steer;
            w.handbrake = !w.steer;
            wheels.push_back(w);
        }
    }
    // The tuning's own wheel list is discarded, so the colliders decide position, radius and
    // suspension from here on. This has to be done before the model is built from the tuning.
    tuning.wheels.clear();
    for (const Wheel& w : wheels) {
        engine::WheelCollider* wc = w.wheelCollider.get();
        if (wc == nullptr) {
            continue;
        }
        WheelTuning ws;
        ws.position = engine::ToBullet(transform().InverseTransformPoint(wc->RayOrigin()));
        ws.radius = wc->radius();
        ws.suspensionDistance = wc->suspensionDistance();
        ws.spring = wc->suspensionSpring().spring;
        ws.damper = wc->suspensionSpring().damper;
        ws.steer = w.steer;
        ws.drive = w.drive;
        ws.handbrake = w.handbrake;
        tuning.wheels.push_back(ws);
    }
    // Entries without a collider were skipped above and are removed here too, so that wheels,
    // tuning.wheels and wheelData_ share one index, as WriteBack relies on.
    std::erase_if(wheels, [](const Wheel& w) { return !w.wheelCollider; });
    rb->SetNeverSleep(true);
    world_ = &engine::Physics::World();
    model_ = std::make_unique<VehicleModel>(*world_, rb->body(), tuning);
    wheelData_.assign(wheels.size(), WheelData{});
}

void VehicleController::FixedUpdate()
{
    // A step still pending from before must finish with its old inputs before they are
    // overwritten.
    Settled();
    if (!model_ || !rigidbody_ || rigidbody_->isKinematic()) {
        // wheelData_ keeps its last values while the body is kinematic.
        return;
    }
    VehicleInput& in = model_->input;
    in.steer = steerInput;
    in.throttle = throttleInput;
    in.brake = brakeInput;
    in.handbrake = handbrakeInput;
    VehicleSettings& s = model_->settings;
    s.aeroDrag = aeroDrag;
    s.steeringLimit = steeringLimit;
    s.steeringAssist = steeringAssist;
    s.tractionControl = tractionControl;
    s.tireFrictionBalance = tireFrictionBalance;
    s.centerOfMassPosition = centerOfMassPosition;
    s.centerOfMassHeightOffset = centerOfMassHeightOffset;
    const float dt = engine::Time::fixedDeltaTime();
    // Written this way round, the test also catches NaN. No time passes then, so the model's
    // current state is copied out without advancing.
    if (!(dt > 0.0f)) {
        WriteBack();
        return;
    }
    // The mass properties change the body, which first settles the cars queued before.
    model_->Prepare();
    awaited_ = true;
    // Must be stored before queueing, because Settle passes it to Advance.
    awaitedStep_ = dt;
    VehicleSteps::Instance().Queue(*this, *world_);
}

void VehicleController::WriteBack()
{
    const auto& states = model_->Wheels();
    wheelData_.resize(states.size());
    // Wheels added by the resize start with no known ground, which forces a collider lookup on
    // first contact.
    groundIds_.resize(states.size(), physics::kNoCollider);
    for (std::size_t i = 0; i < states.size() && i < wheels.size(); ++i) {
        const WheelState& s = states[i];
        WheelData& d = wheelData_[i];
        const WheelTuning& ws = tuning.wheels[i];
        d.grounded = s.grounded;
        d.contactVelocity = FromBullet(s.contactVelocity);
        d.downforce = s.downforce;
        d.downforceRatio = s.downforceRatio;
        d.tireSlip = {s.lateralSlip, s.longitudinalSlip};
        d.combinedTireSlip = s.combinedTireSlip;
        d.suspensionCompression = s.suspensionCompression;
        d.steerAngle = s.steerAngle;
        d.angularVelocity = s.spinRate;
        d.rayOrigin = FromBullet(s.rayOrigin);
        physics::ColliderId& groundId = groundIds_[i];
        if (s.grounded) {
            // The collider is looked up again only when the wheel has moved to another one or the
            // stored reference has become empty.
            if (groundId != s.hit.collider || !d.hit.collider) {
                d.hit.collider = engine::Ref<engine::Collider>(engine::Physics::FindCollider(s.hit.collider));
                d.rayHit.collider = d.hit.collider;
                groundId = s.hit.collider;
            }
            d.hit.point = FromBullet(s.hit.point);
            d.hit.normal = FromBullet(s.hit.normal);
            d.hit.force = s.downforce;
            d.rayHit.point = d.hit.point;
            d.rayHit.normal = d.hit.normal;
            d.rayHit.distance = s.hit.distance;
            d.rayHit.triangleIndex = s.hit.triangleIndex;
        } else {
            d.hit = {};
            d.rayHit = {};
            // Forgetting the ground makes the next landing look its collider up again, even if it
            // is the same one.
            groundId = physics::kNoCollider;
        }
        if (engine::WheelCollider* wc = wheels[i].wheelCollider.get()) {
            wc->SetLastForce(s.downforce);
        }
        if (engine::Transform* visual = wheels[i].wheelTransform.get()) {
            // Compression 1 puts the visual at the wheel object's origin and 0 a full suspension
            // travel below it: 0.3 m of travel at 0.25 compression gives 0.225 m.
            const float extension = ws.suspensionDistance * (1.0f - s.suspensionCompression);
            visual->SetLocalPosition({0.0f, -extension, 0.0f});
            visual->SetLocalEulerAngles({s.spinAngle, s.steerAngle, 0.0f});
        }
    }
}

} // namespace vehiclephysics
