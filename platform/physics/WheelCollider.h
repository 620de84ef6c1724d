#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace engine {

struct JointSpring {
    float spring = 35000.0f;      // N/m
    float damper = 4500.0f;       // N s/m
    float targetPosition = 0.5f;  // 0 extended .. 1 compressed, at rest
};

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f; // N, the suspension's push at the last step
    Ref<Collider> collider;
};

// A wheel as the physics sees it: a ray from the wheel centre (fully compressed) straight
// down the car, suspensionDistance + radius long. It has no shape of its own; the vehicle
// layer drives the suspension and tyre along it.
class WheelCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float distance) { suspensionDistance_ = distance; }
    const JointSpring& suspensionSpring() const { return spring_; }
    void SetSuspensionSpring(JointSpring spring) { spring_ = spring; }

    // The ray's start in world space.
    Vector3 RayOrigin() const;
    // Casts the wheel's ray now (skipping its own car and triggers, against the default
    // raycast layers); fills hit and returns whether the wheel touches the ground.
    bool GetGroundHit(WheelHit& hit) const;
    bool isGrounded() const;

    // The suspension force of the last vehicle step, reported in the ground hit.
    void SetLastForce(float force) { lastForce_ = force; }

    // The tyre at half travel: a box of the wheel's diameter.
    Bounds bounds() const override;

    physics::ShapeDesc Shape() const override { return physics::ShapeDesc::Box({0, 0, 0}); }
    bool HasShape() const override { return false; }

private:
    float radius_ = 0.34f;
    float suspensionDistance_ = 0.25f;
    JointSpring spring_;
    float lastForce_ = 0.0f;
};

} // namespace engine
