#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsBody.h"

#include <memory>
#include <optional>

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A simulated body. Its object's transform follows the body after every fixed step; moving
// the transform from outside teleports the body at the next step. The colliders on its object
// and below it make up its shape.
class Rigidbody final : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    // Cars keep this on: a body that never sleeps answers forces at once.
    bool neverSleep() const { return neverSleep_; }
    void SetNeverSleep(bool neverSleep);

    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    Vector3 angularVelocity() const; // rad/s
    void SetAngularVelocity(Vector3 angularVelocity);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

    // Centre of mass in the object's frame; automatic until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(Vector3 inertia);
    // Back to the tensor computed from the colliders and the mass.
    void ResetInertiaTensor();

    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports body and transform together.
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    void Teleport(Vector3 position, Quaternion rotation);
    // Kinematic bodies move there over the next step, pushing dynamic ones; dynamic bodies teleport.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet body, created on first use at the transform's pose.
    physics::Body& body() const;

private:
    friend class PhysicsScene;
    friend class Collider;
    void ApplyForce(const btVector3& force, const btVector3* worldPoint, ForceMode mode);
    void ApplyTorque(const btVector3& torque, ForceMode mode);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool neverSleep_ = false;
    mutable std::unique_ptr<physics::Body> body_;
    Vector3 lastPosition_;
    Quaternion lastRotation_;
    PoseStamp lastStamp_; // the transform chain as it was when the pose above was taken
};

} // namespace engine
