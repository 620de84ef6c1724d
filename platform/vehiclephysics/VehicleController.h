#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehiclephysics/VehicleModel.h"

#include <memory>
#include <vector>

namespace engine {
class Rigidbody;
}

namespace vehiclephysics {

// One wheel of the controller: its collider, its visual and what it does.
struct Wheel {
    engine::Ref<engine::WheelCollider> wheelCollider;
    engine::Ref<engine::Transform> wheelTransform; // the visual: spun about x, steered about y
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
};

// The per-wheel state of the last physics step, in engine terms. On another player's car
// (controller disabled) the networked car writes it from the stream instead.
struct WheelData {
    bool grounded = false;
    engine::WheelHit hit;
    engine::Vector3 contactVelocity;
    float downforce = 0.0f;
    float downforceRatio = 0.0f;
    engine::Vector2 tireSlip; // x sideways, y lengthways, m/s
    float combinedTireSlip = 0.0f;
    float suspensionCompression = 0.0f;
    float steerAngle = 0.0f;  // degrees
    float angularVelocity = 0.0f; // rad/s
    engine::Vector3 rayOrigin;
    engine::RaycastHit rayHit;
};

// A component that reads its car's vehicle step in the same physics step (the engine note, the
// tyre marks): told once the step is written back.
class VehicleStepFollower {
public:
    virtual void AfterVehicleStep() = 0;

protected:
    ~VehicleStepFollower() = default;
};

// The car: four (or more) raycast wheels driving the Rigidbody of its object. Inputs and
// settings are plain fields, read every physics step; the read-outs are those of the last step.
//
// A physics step's vehicle models all advance together, on the engine's worker threads
// (engine::Workers), once the world is about to change (at the latest when it steps): each reads
// the world as it stood when its FixedUpdate ran and pushes only its own body, so the results
// are those of one car after the other, for any number of threads. The read-outs below wait for
// the car's step; followers get it in the order they asked.
class VehicleController final : public engine::Behaviour {
public:
    VehicleController() = default;
    explicit VehicleController(VehicleTuning tuning) : tuning(std::move(tuning)) {}

    // Tuning of the class; its wheel list is rebuilt from `wheels` when the car starts.
    VehicleTuning tuning;
    // When empty at start, filled from the WheelColliders below the car (front ones steer,
    // rear ones drive and take the handbrake).
    std::vector<Wheel> wheels;

    float steerInput = 0.0f;     // -1 left .. 1 right
    float throttleInput = 0.0f;  // -1 backwards .. 1 forwards
    float brakeInput = 0.0f;     // 0..1
    float handbrakeInput = 0.0f; // 0..1

    float aeroDrag = 0.0f;
    float steeringLimit = 0.0f;
    float steeringAssist = 0.0f;
    float tractionControl = 0.0f;
    float tireFrictionBalance = 0.5f;
    float centerOfMassPosition = -1.0f; // 0 rear axle .. 1 front axle; negative: the class's own
    float centerOfMassHeightOffset = 0.0f;

    const std::vector<WheelData>& wheelData() const;
    // Another player's car (controller disabled) writes the wheels from the stream.
    std::vector<WheelData>& mutableWheelData() { return wheelData_; }

    float speed() const;                // m/s along the car, negative backwards
    float currentSteerAngle() const;    // degrees
    float maxSteerAngle() const;        // degrees, after the steering limit
    float engineRpm() const;
    int gear() const;                   // -1 reverse, 0 neutral, 1.. forward
    float skidRatio() const;            // 0..1
    float throttle() const { return throttleInput; }
    // This physics step's model has not run yet.
    bool StepAwaited() const { return awaited_; }
    // Calls follower.AfterVehicleStep() once this step is written back (at once when it is).
    void FollowStep(VehicleStepFollower& follower);
    int groundedWheels() const;
    bool hasContact() const { return groundedWheels() > 0; }
    VehicleAudioState audio() const;

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The model once the car has started (tools and tests).
    VehicleModel* model() const;

private:
    friend class VehicleSteps;
    void Build();
    void WriteBack();
    // Waits for this step's model when it has not run yet.
    void Settled() const;

    engine::Ref<engine::Rigidbody> rigidbody_;
    std::unique_ptr<VehicleModel> model_;
    // The collider each wheel stood on at the last write-back: a wheel stays on one surface
    // for many steps, and looking it up again each step costs more than the rest.
    std::vector<physics::ColliderId> groundIds_;
    std::vector<WheelData> wheelData_;
    bool awaited_ = false;
    float awaitedStep_ = 0.0f;
    physics::World* world_ = nullptr;
    std::vector<VehicleStepFollower*> followers_;
};

} // namespace vehiclephysics
