/*
 * Casts a ray from the wheel centre down the car to find the ground; isGrounded runs the same cast
 * and drops the details.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Vector3 WheelCollider::RayOrigin() const
{
    return transform().TransformPoint(center());
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    const Vector3 down = -transform().up();
    RaycastHit ray;
    const Rigidbody* own = attachedRigidbody();
    if (!Physics::RaycastIgnoring(own, RayOrigin(), down, ray, suspensionDistance_ + radius_,
                                  Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
        return false;
    }
    hit.point = ray.point;
    hit.normal = ray.normal;
    hit.forwardDir = Vector3::ProjectOnPlane(transform().forward(), ray.normal).normalized();
    hit.sidewaysDir = Vector3::Cross(ray.normal, hit.forwardDir).normalized();
    // Not measured by this cast: it is the value last given to SetLastForce.
    hit.force = lastForce_;
    hit.collider = ray.collider;
    return true;
}

Bounds WheelCollider::bounds() const
{
    // With a travel of 0.25 and a radius of 0.34, the box sits 0.125 below the ray's start and is
    // 0.68 on each side.
    const Vector3 centre = RayOrigin() - transform().up() * (suspensionDistance_ * 0.5f);
    return Bounds(centre, Vector3::one * (2.0f * radius_));
}

bool WheelCollider::isGrounded() const
{
    WheelHit ignored;
    return GetGroundHit(ignored);
}

} // namespace engine
