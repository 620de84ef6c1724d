#pragma once

#include "platform/physics/PhysicsWorld.h"
#include "platform/vehiclephysics/VehicleTuning.h"

#include <memory>
#include <vector>

namespace vehiclephysics {

// What one wheel did in the last step; the networked car writes some of it on remote copies.
struct WheelState {
    bool grounded = false;
    physics::RayHit hit;               // ground contact, when grounded
    btVector3 rayOrigin{0, 0, 0};       // world
    float suspensionCompression = 0.0f; // 0 extended .. 1 fully compressed
    float downforce = 0.0f;             // N, load on the tyre
    float downforceRatio = 0.0f;        // load relative to the static load
    btVector3 contactVelocity{0, 0, 0}; // world, ground velocity of the contact patch
    btVector3 tireForce{0, 0, 0};       // world, tyre force on the car
    float lateralSlip = 0.0f;           // m/s sideways at the contact
    float longitudinalSlip = 0.0f;      // m/s of wheel spin or lock
    float combinedTireSlip = 0.0f;      // m/s, both together
    float gripUsed = 0.0f;              // demand over available grip; above 1 the tyre slides
    float surfaceGrip = 1.0f;           // the ground material's tyre grip
    float steerAngle = 0.0f;            // degrees
    float spinAngle = 0.0f;             // degrees, visual rotation
    float spinRate = 0.0f;              // rad/s
};

// The settings the game's driving aids and the car look write.
struct VehicleSettings {
    float aeroDrag = 0.0f;             // extra drag, N per (m/s)^2
    float steeringLimit = 0.0f;        // 0..1: how far steering is cut to what the tyres can hold
    float steeringAssist = 0.0f;       // 0..1: share of the drift angle steered against
    float tractionControl = 0.0f;      // 0..1: how far drive is cut to what the tyres can hold
    float tireFrictionBalance = 0.5f;  // 0..1: above 0.5 moves grip to the front
    float centerOfMassPosition = -1.0f; // 0 rear axle .. 1 front axle; negative: the car's own
    float centerOfMassHeightOffset = 0.0f; // metres added to the car's centre of mass height
};

struct VehicleInput {
    float steer = 0.0f;     // -1 left .. 1 right
    float throttle = 0.0f;  // -1 backwards .. 1 forwards
    float brake = 0.0f;     // 0..1
    float handbrake = 0.0f; // 0..1
};

// Plain-data state for the vehicle audio: engine note and tyre scrub.
struct VehicleAudioState {
    float engineRpm = 0.0f;
    float engineLoad = 0.0f;
    float skidRatio = 0.0f;
    int gear = 0;
};

// A raycast-suspension car over one Bullet body. Step before the world steps.
class VehicleModel {
public:
    VehicleModel(physics::World& world, physics::Body& body, VehicleTuning tuning);

    void Step(float dt);
    // Step in two parts: Prepare changes the body (its mass properties, when the settings moved
    // them) and must run where the world may change; Advance only reads the world and pushes
    // this car's body, so the models of several cars may advance on several threads at once.
    void Prepare();
    void Advance(float dt);

    const VehicleTuning& Tuning() const { return tuning_; }
    VehicleInput input;
    VehicleSettings settings;

    // Read-outs of the last step.
    float Speed() const { return speed_; }        // m/s along the car's forward axis
    float SteerAngle() const { return steerAngle_; } // degrees
    float MaxSteerAngle() const { return maxSteerAngle_; } // degrees, after the steering limit
    float Throttle() const { return throttle_; }   // throttle as applied, -1..1
    float EngineRpm() const { return rpm_; }
    int Gear() const { return gear_; } // -1 reverse, 0 neutral, 1.. forward
    float SkidRatio() const { return skidRatio_; }
    int GroundedWheels() const;
    const std::vector<WheelState>& Wheels() const { return wheels_; }
    std::vector<WheelState>& MutableWheels() { return wheels_; }
    VehicleAudioState Audio() const;
    physics::Body& Body() { return body_; }

    // Re-applies centre of mass and inertia from the tuning and settings.
    void ApplyMassProperties();

private:
    struct Frame;
    void UpdateGearbox(float dt, float forwardSpeed, float& throttle, float& brake);
    float DriveForce(float throttle) const;
    float EngineTorque(float rpm) const;
    void UpdateEngineRpm(float dt, float driveSpeed, float throttle);

    physics::World& world_;
    physics::Body& body_;
    VehicleTuning tuning_;
    float peakSlipTan_; // tangent of the tyres' peak slip angle
    std::vector<WheelState> wheels_;
    // The wheels' rays and their hits, kept between steps.
    std::vector<physics::World::Ray> rays_;
    std::vector<std::optional<physics::RayHit>> hits_;
    std::vector<float> lastCompression_;
    std::vector<physics::Body::PointForce> forces_;
    float speed_ = 0.0f;
    float steerAngle_ = 0.0f;
    float maxSteerAngle_ = 0.0f;
    float throttle_ = 0.0f;
    float rpm_ = 0.0f;
    float engineLoad_ = 0.0f;
    float wheelSpin_ = 0.0f; // m/s the driven wheels turn faster than the ground
    int gear_ = 1;
    float shiftTimer_ = 0.0f;
    float skidRatio_ = 0.0f;
    float appliedComPosition_ = -2.0f;
    float appliedComHeight_ = -1000.0f;
};

// A car body in a world, placed at a pose: for tools, tests and benchmarks.
std::unique_ptr<physics::Body> CreateVehicleBody(physics::World& world, const VehicleTuning& tuning,
                                                 const btTransform& pose);

} // namespace vehiclephysics
