/*
 * Couples the component's stored settings and its transform to a Bullet body that body() builds on
 * first use. Setters store the value before calling body(), so a body created by that same call
 * already starts with it. OnEnable brings the body to the transform's pose and into the
 * simulation; the pose getters read the body, not the transform. The force and torque methods turn
 * their input into world-space Bullet vectors and meet in ApplyForce and ApplyTorque.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"

#include <algorithm>

namespace engine {

physics::Body& Rigidbody::body() const
{
    // Const getters may be the first to need the body, so it is built here from whatever the
    // fields hold by then; later changes reach it through the setters.
    if (!body_) {
        physics::Body::Settings settings;
        settings.kind = isKinematic_ ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic;
        settings.mass = mass_;
        settings.useGravity = useGravity_;
        settings.neverSleep = neverSleep_;
        settings.linearDrag = drag_;
        settings.angularDrag = angularDrag_;
        settings.layer = gameObject().layer;
        body_ = std::make_unique<physics::Body>(PhysicsScene::Get().world(), settings);
        body_->SetEnabled(false); // joins the simulation when the component is enabled
        auto& self = const_cast<Rigidbody&>(*this);
        self.lastPosition_ = transform().position();
        self.lastRotation_ = transform().rotation();
        body_->SetPose(ToBullet(lastPosition_, lastRotation_));
    }
    return *body_;
}

void Rigidbody::OnEnable()
{
    physics::Body& b = body();
    // The object may have moved while the component was off, so the body takes the current pose
    // before it rejoins the simulation.
    lastPosition_ = transform().position();
    lastRotation_ = transform().rotation();
    b.SetPose(ToBullet(lastPosition_, lastRotation_));
    b.SetEnabled(true);
    PhysicsScene::Get().AddBody(*this);
    // Colliders woken before this body went in as static ones: bring them in.
    for (Collider* c : GetComponentsInChildren<Collider>()) {
        if (c->registered() && c->attachedRigidbody() != this) {
            c->Unregister();
            c->Register();
        }
    }
}

void Rigidbody::OnDisable()
{
    // Tests body_ directly, since body() would build a body just to switch it off.
    if (body_) {
        body_->SetEnabled(false);
    }
    // A plain disable ends here and leaves the colliders registered as they are.
    if (!IsDestroyRequested()) {
        return;
    }
    // Going for good: the colliders it carried become static (or join a body further up).
    for (Collider* c : GetComponentsInChildren<Collider>(true)) {
        if (c->registered() && c->attachedRigidbody() == this) {
            c->Unregister();
            c->Register();
        }
    }
}

void Rigidbody::SetMass(float mass)
{
    // Zero and negative masses become 1e-7, because Bullet treats a mass of zero as an immovable
    // body.
    mass_ = std::max(mass, 1e-7f);
    body().SetMass(mass_);
}

void Rigidbody::SetDrag(float drag)
{
    drag_ = std::max(0.0f, drag);
    body().SetDrag(drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float drag)
{
    angularDrag_ = std::max(0.0f, drag);
    body().SetDrag(drag_, angularDrag_);
}

void Rigidbody::SetUseGravity(bool use)
{
    useGravity_ = use;
    body().SetUseGravity(use);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    isKinematic_ = kinematic;
    body().SetKind(kinematic ? physics::BodyKind::Kinematic : physics::BodyKind::Dynamic);
}

void Rigidbody::SetNeverSleep(bool neverSleep)
{
    neverSleep_ = neverSleep;
    body().SetNeverSleep(neverSleep);
}

Vector3 Rigidbody::velocity() const
{
    return FromBullet(body().Velocity());
}

void Rigidbody::SetVelocity(Vector3 velocity)
{
    body().SetVelocity(ToBullet(velocity));
}

Vector3 Rigidbody::angularVelocity() const
{
    return FromBullet(body().AngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity)
{
    body().SetAngularVelocity(ToBullet(angularVelocity));
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const
{
    return FromBullet(body().PointVelocity(ToBullet(worldPoint)));
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const
{
    // The point is rotated and then offset by the body's pose, with no transform scale: for an
    // unrotated body at (10, 0, 0), local (0, 0, 2) becomes (10, 0, 2).
    return GetPointVelocity(position() + rotation() * localPoint);
}

Vector3 Rigidbody::centerOfMass() const
{
    return FromBullet(body().CenterOfMass());
}

void Rigidbody::SetCenterOfMass(Vector3 local)
{
    body().SetCenterOfMass(ToBullet(local));
}

void Rigidbody::ResetCenterOfMass()
{
    body().ResetCenterOfMass();
}

Vector3 Rigidbody::worldCenterOfMass() const
{
    return FromBullet(body().WorldCenterOfMass());
}

Vector3 Rigidbody::inertiaTensor() const
{
    return FromBullet(body().InertiaTensor());
}

void Rigidbody::SetInertiaTensor(Vector3 inertia)
{
    body().SetInertiaTensor(ToBullet(inertia));
}

void Rigidbody::ResetInertiaTensor() { body().ResetInertiaTensor(); }

Vector3 Rigidbody::position() const
{
    return FromBullet(body().Pose().getOrigin());
}

Quaternion Rigidbody::rotation() const
{
    return FromBullet(body().Pose().getRotation());
}

void Rigidbody::SetPosition(Vector3 position)
{
    Teleport(position, rotation());
}

void Rigidbody::SetRotation(Quaternion rotation)
{
    Teleport(position(), rotation);
}

void Rigidbody::Teleport(Vector3 position, Quaternion rotation)
{
    body().SetPose(ToBullet(position, rotation));
    transform().SetPositionAndRotation(position, rotation);
    // Read back from the transform instead of the arguments, so the record matches what the
    // transform reports even if a parent's conversion rounds the values.
    lastPosition_ = transform().position();
    lastRotation_ = transform().rotation();
}

void Rigidbody::MovePosition(Vector3 position)
{
    if (!isKinematic_) {
        Teleport(position, rotation());
        return;
    }
    body().MoveTo(ToBullet(position, rotation()));
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    if (!isKinematic_) {
        Teleport(position(), rotation);
        return;
    }
    body().MoveTo(ToBullet(position(), rotation));
}

void Rigidbody::ApplyForce(const btVector3& force, const btVector3* worldPoint, ForceMode mode)
{
    btRigidBody* rigid = body().Rigid();
    if (rigid == nullptr || isKinematic_) {
        return;
    }
    // Bullet wants the point as a world-space offset from the centre of mass, which is its body's
    // origin; no point means a zero offset and so no turning effect.
    const btVector3 relative =
        worldPoint != nullptr ? *worldPoint - rigid->getWorldTransform().getOrigin() : btVector3(0, 0, 0);
    // Bullet takes forces and impulses, so the two mass-independent modes multiply by mass_ first:
    // an acceleration of 2 on a mass of 1500 becomes a force of 3000.
    switch (mode) {
    case ForceMode::Force: rigid->applyForce(force, relative); break;
    case ForceMode::Acceleration: rigid->applyForce(force * mass_, relative); break;
    case ForceMode::Impulse: rigid->applyImpulse(force, relative); break;
    case ForceMode::VelocityChange: rigid->applyImpulse(force * mass_, relative); break;
    }
    // Bullet does not wake a sleeping body when a force is added, so without this the push could
    // go unnoticed.
    rigid->activate();
}

void Rigidbody::ApplyTorque(const btVector3& torque, ForceMode mode)
{
    btRigidBody* rigid = body().Rigid();
    if (rigid == nullptr || isKinematic_) {
        return;
    }
    // Acceleration and velocity-change torques scale by the inertia about each body axis.
    const btMatrix3x3& basis = rigid->getWorldTransform().getBasis();
    // The torque goes into body axes through the transposed basis, is multiplied per axis by the
    // inertia and comes back to world space. With no rotation and an inertia of (1, 2, 3), a
    // torque of (0, 4, 0) becomes (0, 8, 0), which gives 4 about y once Bullet divides by the
    // inertia.
    const auto scaled = [&] { return basis * (body().InertiaTensor() * (basis.transpose() * torque)); };
    switch (mode) {
    case ForceMode::Force: rigid->applyTorque(torque); break;
    case ForceMode::Acceleration: rigid->applyTorque(scaled()); break;
    case ForceMode::Impulse: rigid->applyTorqueImpulse(torque); break;
    case ForceMode::VelocityChange: rigid->applyTorqueImpulse(scaled()); break;
    }
    rigid->activate();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode)
{
    ApplyForce(ToBullet(force), nullptr, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode)
{
    ApplyForce(ToBullet(rotation() * force), nullptr, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode)
{
    const btVector3 point = ToBullet(worldPoint);
    ApplyForce(ToBullet(force), &point, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode)
{
    ApplyTorque(ToBullet(torque), mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode)
{
    ApplyTorque(ToBullet(rotation() * torque), mode);
}

bool Rigidbody::IsSleeping() const
{
    return body().IsSleeping();
}

void Rigidbody::WakeUp()
{
    body().WakeUp();
}

} // namespace engine
