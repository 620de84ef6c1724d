/*
 * Describes collider shapes, builds their Bullet counterparts and wraps one Bullet collision
 * object per body. The settings, colliders and mass centre held in Body are the lasting state; the
 * Bullet object is made from them by Rebuild, which finishes through ApplyMaterial, ApplyDynamics
 * and SetPose. Adding or removing a collider or changing the kind takes the body out of the world,
 * rebuilds it and attaches it again, while other setters adjust the existing object. Bullet places
 * a rigid body's origin at its mass centre, so poses pass through ComFrame on the way in and out.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/engine/Log.h"
#include "platform/physics/GridTriangleMeshShape.h"
#include "platform/physics/MeshRayIndex.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

namespace physics {

ShapeDesc ShapeDesc::Box(const btVector3& halfExtents)
{
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.halfExtents = halfExtents;
    return d;
}

ShapeDesc ShapeDesc::Sphere(float radius)
{
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.radius = radius;
    return d;
}

ShapeDesc ShapeDesc::Capsule(float radius, float height, int axis)
{
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.radius = radius;
    d.height = height;
    d.axis = axis;
    return d;
}

ShapeDesc ShapeDesc::Mesh(std::shared_ptr<const TriangleMesh> mesh)
{
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.mesh = std::move(mesh);
    return d;
}

// The normal may have any length but zero, as normalizing divides by it.
ShapeDesc ShapeDesc::Plane(const btVector3& normal)
{
    ShapeDesc d;
    d.kind = ShapeKind::Plane;
    d.planeNormal = normal.normalized();
    return d;
}

namespace {

// Spheres and capsule radii cannot be stretched along one axis, so the largest scale by magnitude
// is used: (1, -3, 2) gives 3.
float MaxComponent(const btVector3& v)
{
    return std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())});
}

void BuildShape(ColliderEntry& entry)
{
    const ShapeDesc& d = entry.desc;
    switch (d.kind) {
    case ShapeKind::Box: {
        btVector3 half = d.halfExtents * d.scale;
        // A mirrored collider has a negative scale, but half extents are lengths and must not be
        // negative.
        half = btVector3(std::fabs(half.x()), std::fabs(half.y()), std::fabs(half.z()));
        entry.shape = std::make_unique<btBoxShape>(half);
        break;
    }
    case ShapeKind::Sphere:
        entry.shape = std::make_unique<btSphereShape>(d.radius * MaxComponent(d.scale));
        break;
    case ShapeKind::Capsule: {
        const float radius = d.radius * MaxComponent(d.scale);
        // Bullet measures a capsule between the centres of its caps, so both radii come off the
        // full height. At scale 1, radius 0.5 and height 2 give 1; a height of 0.8 would give -0.2
        // and is held at 0, which leaves a sphere.
        const float length = std::max(0.0f, d.height * std::fabs(d.scale[d.axis]) - 2.0f * radius);
        if (d.axis == 0) {
            entry.shape = std::make_unique<btCapsuleShapeX>(radius, length);
        } else if (d.axis == 2) {
            entry.shape = std::make_unique<btCapsuleShapeZ>(radius, length);
        } else {
            entry.shape = std::make_unique<btCapsuleShape>(radius, length);
        }
        break;
    }
    case ShapeKind::Mesh: {
        if (!d.mesh || d.mesh->indices.size() < 3 || d.mesh->vertices.empty()) {
            engine::Log::Warning("Mesh collider has no triangles");
            // An empty shape rather than none, because the bounds and rebuild code use the shape
            // pointer without testing it.
            entry.shape = std::make_unique<btEmptyShape>();
            break;
        }
        // Bullet keeps pointers into the mesh's own index and vertex buffers and copies nothing.
        // The entry therefore has to hold both the mesh, through its description, and this array
        // for as long as the shape lives. The casts only satisfy Bullet's non-const parameters.
        auto data = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(d.mesh->indices.size() / 3), const_cast<int*>(d.mesh->indices.data()),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(d.mesh->vertices.size()),
            const_cast<btScalar*>(d.mesh->vertices[0].m_floats), static_cast<int>(sizeof(btVector3)));
        auto shape = std::make_unique<GridTriangleMeshShape>(data.get());
        if (d.scale != btVector3(1, 1, 1)) {
            shape->setLocalScaling(d.scale);
        }
        entry.meshData = std::move(data);
        entry.shape = std::move(shape);
        // Built with the same scale as the shape and numbered by the mesh's own triangles, so its
        // ray hits agree with the collision shape in place and index.
        entry.rayIndex = std::make_shared<const MeshRayIndex>(*d.mesh, d.scale);
        break;
    }
    case ShapeKind::Plane:
        // The plane passes through the collider's own origin, so its position comes from the local
        // pose alone and scale has no effect.
        entry.shape = std::make_unique<btStaticPlaneShape>(d.planeNormal, 0.0f);
        break;
    }
}

// Bullet damps by (1 - d)^dt; the engine's drag divides the velocity by (1 + drag * dt)
// each fixed step. Matching them at the fixed step keeps tuned drags meaning the same.
float BulletDamping(float drag)
{
    constexpr float kStep = 0.02f;
    if (drag <= 0.0f) {
        return 0.0f;
    }
    // Solves (1 - d)^dt = 1 / (1 + drag * dt) for d. A drag of 1 gives 1 - 1.02^-50, about 0.63,
    // and one step of 0.02 then multiplies the velocity by 1 / 1.02, just as the engine's drag
    // does.
    return std::clamp(1.0f - std::pow(1.0f + drag * kStep, -1.0f / kStep), 0.0f, 1.0f);
}

} // namespace

btVector3 ColliderEntry::Min(const btTransform& bodyPose) const
{
    btVector3 min, max;
    shape->getAabb(bodyPose * localPose, min, max);
    return min;
}

btVector3 ColliderEntry::Max(const btTransform& bodyPose) const
{
    btVector3 min, max;
    shape->getAabb(bodyPose * localPose, min, max);
    return max;
}

// The Bullet object has to exist before the world is told of the body, so Rebuild comes before
// Join.
Body::Body(World& world, Settings settings) : settings_(settings), world_(&world)
{
    Changing();
    Rebuild();
    world_->Join(*this);
}

Body::~Body()
{
    Changing();
    if (world_ != nullptr) {
        world_->Leave(*this);
    }
}

// Setters such as SetPose and AddForce call this before they touch the body, so that the world can
// settle first. A new setter that changes Bullet state needs the same call at its start.
void Body::Changing()
{
    if (world_ != nullptr) world_->Settle();
}

void Body::SetEnabled(bool enabled)
{
    Changing();
    // Asking for the current state does nothing, so the body is not attached or detached twice in
    // a row.
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled) {
        world_->Attach(*this);
    } else {
        world_->Detach(*this);
    }
}

ColliderId Body::AddCollider(const ShapeDesc& shape, const btTransform& localPose,
                             const Material& material, std::uintptr_t user)
{
    Changing();
    auto entry = std::make_unique<ColliderEntry>();
    entry->desc = shape;
    entry->localPose = localPose;
    entry->material = material;
    entry->user = user;
    entry->id = world_->NextColliderId();
    if (shape.kind == ShapeKind::Mesh && settings_.kind == BodyKind::Dynamic) {
        engine::Log::Warning("Mesh colliders on dynamic bodies are not supported; the collider is ignored");
        // A box of no size takes the mesh's place, so the returned id stays valid and the collider
        // list still matches the compound's children one to one.
        entry->desc = ShapeDesc::Box({0, 0, 0});
    }
    BuildShape(*entry);
    const ColliderId id = entry->id;
    // Rebuild destroys the current Bullet object, so the world must let go of it first and be
    // given the new one afterwards.
    world_->Detach(*this);
    colliders_.push_back(std::move(entry));
    world_->colliderOwners_[id] = this;
    Rebuild();
    world_->Attach(*this);
    return id;
}

void Body::RemoveCollider(ColliderId id)
{
    Changing();
    auto it = std::find_if(colliders_.begin(), colliders_.end(),
                           [id](const auto& c) { return c->id == id; });
    if (it == colliders_.end()) {
        return;
    }
    world_->Detach(*this);
    world_->colliderOwners_.erase(id);
    // The shape may still sit in the compound; rebuild before the entry goes.
    auto removed = std::move(*it);
    // Later colliders move down one place. Rebuild then numbers the compound's children the same
    // way, which ColliderForPart depends on.
    colliders_.erase(it);
    Rebuild();
    world_->Attach(*this);
}

const ColliderEntry* Body::FindCollider(ColliderId id) const
{
    for (const auto& c : colliders_) {
        if (c->id == id) {
            return c.get();
        }
    }
    return nullptr;
}

// Maps a Bullet child index to its collider. Without a compound the index does not name a
// collider, so the first one is returned. With three colliders in a compound, index 1 gives the
// second, while -1 or 3 falls back to the first.
const ColliderEntry* Body::ColliderForPart(int childIndex) const
{
    if (colliders_.empty()) {
        return nullptr;
    }
    if (!compound_ || childIndex < 0 || childIndex >= static_cast<int>(colliders_.size())) {
        return colliders_.front().get();
    }
    return colliders_[static_cast<std::size_t>(childIndex)].get();
}

void Body::SetMaterial(ColliderId id, const Material& material)
{
    Changing();
    for (auto& c : colliders_) {
        if (c->id == id) {
            c->material = material;
        }
    }
    ApplyMaterial();
}

void Body::SetKind(BodyKind kind)
{
    Changing();
    if (kind == settings_.kind) {
        return;
    }
    // Read while the old object still exists. A static body reads as zero velocity, so it starts
    // at rest when it becomes dynamic.
    const btVector3 velocity = Velocity();
    const btVector3 angular = AngularVelocity();
    pose_ = Pose();
    world_->Detach(*this);
    settings_.kind = kind;
    Rebuild();
    world_->Attach(*this);
    if (kind == BodyKind::Dynamic) {
        SetVelocity(velocity);
        SetAngularVelocity(angular);
    }
}

void Body::SetLayer(int layer)
{
    Changing();
    settings_.layer = std::clamp(layer, 0, kLayerCount - 1);
    // The layer also travels on the Bullet object as its user index, so it must be updated along
    // with the world's filter.
    object_->setUserIndex(settings_.layer);
    world_->RefreshFilter(*this);
}

// The step from the object's frame to Bullet's mass-centre frame, a pure translation. With the
// centre at (0, -0.5, 0), an unturned body at (0, 2, 0) has its Bullet origin at (0, 1.5, 0), and
// Pose undoes this to return (0, 2, 0). Static bodies have no rigid body and use the identity.
btTransform Body::ComFrame() const
{
    if (rigid_ == nullptr) {
        return btTransform::getIdentity();
    }
    // Unturned, as Bullet turns the identity quaternion into a matrix: worked out once.
    static const btMatrix3x3 unturned(btQuaternion::getIdentity());
    return btTransform(unturned, centerOfMass_);
}

btTransform Body::Pose() const
{
    if (rigid_ != nullptr) {
        return rigid_->getWorldTransform() * ComFrame().inverse();
    }
    return pose_;
}

void Body::SetPose(const btTransform& pose)
{
    Changing();
    pose_ = pose;
    if (rigid_ != nullptr) {
        const btTransform frame = pose * ComFrame();
        rigid_->setWorldTransform(frame);
        // This is a jump, not a movement: the interpolation transform goes along too, so that
        // Bullet does not read the distance as a kinematic body's velocity.
        rigid_->setInterpolationWorldTransform(frame);
        rigid_->setCenterOfMassTransform(frame);
        rigid_->activate(true);
    } else if (!compound_ && !colliders_.empty()) {
        // A lone static collider's shape sits directly on the object, with no compound to hold its
        // local pose, so that pose is folded into the object's transform.
        object_->setWorldTransform(pose * colliders_.front()->localPose);
    } else {
        object_->setWorldTransform(pose);
    }
    if (inBullet_) {
        // Refreshes the broadphase bounds at once, so queries made before the next step find the
        // body in its new place.
        world_->Bullet().updateSingleAabb(object_.get());
    }
}

void Body::MoveTo(const btTransform& pose)
{
    Changing();
    if (rigid_ == nullptr || settings_.kind != BodyKind::Kinematic) {
        SetPose(pose);
        return;
    }
    pose_ = pose;
    // Only the world transform moves. The interpolation transform stays behind, and from the
    // difference Bullet works out the velocity with which the body pushes others during the step.
    rigid_->setWorldTransform(pose * ComFrame());
}

void Body::SetMass(float mass)
{
    Changing();
    // Bullet takes a mass of zero to mean an immovable body, so a small positive floor keeps a
    // dynamic one movable.
    settings_.mass = std::max(mass, 1e-4f);
    ApplyDynamics();
}

// The plain average of the centres of the colliders' bounds, not weighted by size: boxes centred
// at heights 0 and 1 give 0.5 however large either is. Planes are left out because they have no
// finite bounds. Without other colliders the result is the body's origin.
btVector3 Body::AutoCenterOfMass() const
{
    btVector3 sum(0, 0, 0);
    int count = 0;
    for (const auto& c : colliders_) {
        if (c->desc.kind == ShapeKind::Plane) {
            continue;
        }
        btVector3 min, max;
        c->shape->getAabb(c->localPose, min, max);
        sum += (min + max) * 0.5f;
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : btVector3(0, 0, 0);
}

void Body::SetCenterOfMass(const btVector3& local)
{
    Changing();
    // Set before the early return, so that choosing the current centre still pins it and Rebuild
    // stops recomputing it.
    centerOfMassSet_ = true;
    if (local == centerOfMass_) {
        return;
    }
    // Pose works back through the mass centre, so it must be read before the centre changes.
    const btTransform pose = Pose();
    const btVector3 velocity = Velocity();
    const btVector3 angular = AngularVelocity();
    centerOfMass_ = local;
    if (compound_) {
        for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
            // The children shift against the centre's move so that they stay put on the object.
            // Passing false puts off the bounds, which are then recalculated once after the loop.
            compound_->updateChildTransform(
                i, ComFrame().inverse() * colliders_[static_cast<std::size_t>(i)]->localPose, false);
        }
        compound_->recalculateLocalAabb();
    }
    ApplyDynamics();
    if (rigid_ != nullptr) {
        const btTransform frame = pose * ComFrame();
        rigid_->setWorldTransform(frame);
        rigid_->setInterpolationWorldTransform(frame);
        // The centre of mass moves, the object does not: keep the velocity of the
        // object's points.
        rigid_->setLinearVelocity(velocity);
        rigid_->setAngularVelocity(angular);
    }
}

void Body::ResetCenterOfMass()
{
    SetCenterOfMass(AutoCenterOfMass());
    // SetCenterOfMass marks the centre as chosen by hand, so the mark can only be cleared after
    // it. From then on each Rebuild works the centre out again.
    centerOfMassSet_ = false;
}

btVector3 Body::WorldCenterOfMass() const
{
    if (rigid_ != nullptr) {
        return rigid_->getWorldTransform().getOrigin();
    }
    return Pose() * centerOfMass_;
}

btVector3 Body::InertiaTensor() const
{
    if (rigid_ == nullptr) {
        return {0, 0, 0};
    }
    const btVector3 inv = rigid_->getInvInertiaDiagLocal();
    // Bullet stores inverses, where 0 means that the axis cannot be turned. Such an axis is
    // reported as 0 rather than divided by; an inverse of 0.5 gives 2.
    return {inv.x() > 0 ? 1.0f / inv.x() : 0.0f, inv.y() > 0 ? 1.0f / inv.y() : 0.0f,
            inv.z() > 0 ? 1.0f / inv.z() : 0.0f};
}

// The given value outlasts rebuilds and mass changes; while it is set, ApplyDynamics does not
// derive inertia from the shapes.
void Body::SetInertiaTensor(const btVector3& inertia)
{
    Changing();
    inertia_ = inertia;
    inertiaSet_ = true;
    ApplyDynamics();
}

void Body::ResetInertiaTensor()
{
    inertiaSet_ = false;
    ApplyDynamics();
}

btVector3 Body::Velocity() const
{
    return rigid_ != nullptr ? rigid_->getLinearVelocity() : btVector3(0, 0, 0);
}

// Has no effect on static or kinematic bodies. The body is woken because Bullet does not move a
// sleeping one, whatever its velocity.
void Body::SetVelocity(const btVector3& velocity)
{
    Changing();
    if (rigid_ != nullptr && settings_.kind == BodyKind::Dynamic) {
        rigid_->setLinearVelocity(velocity);
        rigid_->activate(true);
    }
}

btVector3 Body::AngularVelocity() const
{
    return rigid_ != nullptr ? rigid_->getAngularVelocity() : btVector3(0, 0, 0);
}

void Body::SetAngularVelocity(const btVector3& angularVelocity)
{
    Changing();
    if (rigid_ != nullptr && settings_.kind == BodyKind::Dynamic) {
        rigid_->setAngularVelocity(angularVelocity);
        rigid_->activate(true);
    }
}

btVector3 Body::PointVelocity(const btVector3& worldPoint) const
{
    if (rigid_ == nullptr) {
        return {0, 0, 0};
    }
    // Bullet expects the point relative to the mass centre, and adds the spin's share to the
    // linear velocity. With velocity (0, 0, 10), spin (0, 2, 0) and an offset of (0, 0, 1), the
    // result is (2, 0, 10).
    return rigid_->getVelocityInLocalPoint(worldPoint - rigid_->getWorldTransform().getOrigin());
}

void Body::AddForce(const btVector3& force)
{
    Changing();
    if (rigid_ != nullptr && settings_.kind == BodyKind::Dynamic) {
        rigid_->applyCentralForce(force);
        rigid_->activate();
    }
}

void Body::AddForceAtPosition(const btVector3& force, const btVector3& worldPoint)
{
    Changing();
    if (rigid_ != nullptr && settings_.kind == BodyKind::Dynamic) {
        // The lever arm runs from the mass centre, so a force off that centre also adds torque.
        rigid_->applyForce(force, worldPoint - rigid_->getWorldTransform().getOrigin());
        rigid_->activate();
    }
}

void Body::AddForcesAtPositions(std::span<const PointForce> forces)
{
    // An empty batch returns before Changing, so it neither settles the world nor wakes the body.
    if (forces.empty()) return;
    Changing();
    if (rigid_ != nullptr && settings_.kind == BodyKind::Dynamic) {
        for (const PointForce& f : forces) {
            rigid_->applyForce(f.force, f.worldPoint - rigid_->getWorldTransform().getOrigin());
        }
        // Waking the body once stands for once per force: it only marks the body awake.
        rigid_->activate();
    }
}

void Body::AddTorque(const btVector3& torque)
{
    Changing();
    if (rigid_ != nullptr && settings_.kind == BodyKind::Dynamic) {
        rigid_->applyTorque(torque);
        rigid_->activate();
    }
}

void Body::AddImpulse(const btVector3& impulse)
{
    Changing();
    if (rigid_ != nullptr && settings_.kind == BodyKind::Dynamic) {
        // An impulse changes the velocity at once, by impulse over mass, whereas a force adds up
        // until the step applies it.
        rigid_->applyCentralImpulse(impulse);
        rigid_->activate();
    }
}

void Body::SetUseGravity(bool use)
{
    Changing();
    settings_.useGravity = use;
    ApplyDynamics();
}

void Body::SetDrag(float linear, float angular)
{
    Changing();
    settings_.linearDrag = std::max(0.0f, linear);
    settings_.angularDrag = std::max(0.0f, angular);
    ApplyDynamics();
}

void Body::SetNeverSleep(bool neverSleep)
{
    Changing();
    settings_.neverSleep = neverSleep;
    ApplyDynamics();
}

bool Body::IsSleeping() const
{
    return rigid_ != nullptr && !rigid_->isActive();
}

void Body::WakeUp()
{
    Changing();
    object_->activate(true);
}

void Body::ApplyMaterial()
{
    if (colliders_.empty()) {
        return;
    }
    // A Bullet object has a single friction and a single restitution, so the first collider's
    // material speaks for the whole body; the materials of the others are only stored.
    const Material& m = colliders_.front()->material;
    object_->setFriction(m.dynamicFriction);
    object_->setRestitution(m.bounciness);
}

// Writes the stored settings to the rigid body as a whole, so a setter only changes its field and
// calls this. Static bodies have nothing to receive.
void Body::ApplyDynamics()
{
    if (rigid_ == nullptr) {
        return;
    }
    if (settings_.kind == BodyKind::Dynamic) {
        btVector3 inertia = inertia_;
        if (!inertiaSet_) {
            inertia = btVector3(0, 0, 0);
            if (compound_ && compound_->getNumChildShapes() > 0) {
                compound_->calculateLocalInertia(settings_.mass, inertia);
            }
            if (inertia.isZero()) {
                // Zero inertia would keep the body from turning, so a body whose shapes yield none
                // gets a tenth of its mass on each axis: 100 for a mass of 1000.
                inertia = btVector3(1, 1, 1) * settings_.mass * 0.1f;
            }
        }
        rigid_->setMassProps(settings_.mass, inertia);
        rigid_->updateInertiaTensor();
    } else {
        rigid_->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    rigid_->setDamping(BulletDamping(settings_.linearDrag), BulletDamping(settings_.angularDrag));
    int flags = rigid_->getFlags();
    if (settings_.useGravity) {
        flags &= ~BT_DISABLE_WORLD_GRAVITY;
        rigid_->setGravity(world_->Gravity());
    } else {
        // The flag is needed besides the zero gravity, because Bullet gives an unflagged dynamic
        // body the world's gravity when it is added.
        flags |= BT_DISABLE_WORLD_GRAVITY;
        rigid_->setGravity(btVector3(0, 0, 0));
    }
    rigid_->setFlags(flags);
    if (settings_.neverSleep || settings_.kind == BodyKind::Kinematic) {
        rigid_->setActivationState(DISABLE_DEACTIVATION);
    } else if (rigid_->getActivationState() == DISABLE_DEACTIVATION) {
        // Bullet's ordinary setter refuses to leave DISABLE_DEACTIVATION, so the state has to be
        // forced for the body to be able to sleep again.
        rigid_->forceActivationState(ACTIVE_TAG);
    }
}

// Call this only while the body is out of the world, since it destroys the Bullet object and makes
// another. Pose, and for a dynamic body velocity, carry over; forces gathered for the next step do
// not.
void Body::Rebuild()
{
    // Taken before the mass centre may change below, as Pose depends on it. The first call has no
    // object yet and uses the stored pose.
    const btTransform pose = object_ ? Pose() : pose_;
    const btVector3 velocity = Velocity();
    const btVector3 angular = AngularVelocity();
    object_.reset();
    rigid_ = nullptr;
    compound_.reset();

    if (!centerOfMassSet_) {
        centerOfMass_ = AutoCenterOfMass();
    }
    btCollisionShape* shape = nullptr;
    // A moving body needs a compound even for one collider, since the shape must be shifted
    // relative to the mass centre.
    const bool single = settings_.kind == BodyKind::Static && colliders_.size() == 1;
    if (colliders_.empty()) {
        if (!empty_) {
            empty_ = std::make_unique<btEmptyShape>();
        }
        shape = empty_.get();
    } else if (single) {
        shape = colliders_.front()->shape.get();
    } else {
        compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders_.size()));
        // Worked out here rather than through ComFrame, which returns the identity while rigid_ is
        // still null.
        const btTransform toCom = settings_.kind == BodyKind::Static
                                      ? btTransform::getIdentity()
                                      : btTransform(btQuaternion::getIdentity(), centerOfMass_).inverse();
        for (const auto& c : colliders_) {
            compound_->addChildShape(toCom * c->localPose, c->shape.get());
        }
        shape = compound_.get();
    }

    if (settings_.kind == BodyKind::Static) {
        object_ = std::make_unique<btCollisionObject>();
        object_->setCollisionShape(shape);
        object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    } else {
        // Starts with zero mass and no motion state; ApplyDynamics sets the real mass below.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        auto rigid = std::make_unique<btRigidBody>(info);
        rigid_ = rigid.get();
        object_ = std::move(rigid);
        if (settings_.kind == BodyKind::Kinematic) {
            object_->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        rigid_->setSleepingThresholds(0.1f, 0.1f);
    }
    if (settings_.trigger) {
        // Added to the existing flags, so the static or kinematic flag stays. Overlaps are still
        // detected but push nothing.
        object_->setCollisionFlags(object_->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    // Leads from a Bullet object back to its Body. It has to be set again here because each
    // rebuild makes a new object.
    object_->setUserPointer(this);
    object_->setUserIndex(settings_.layer);
    ApplyMaterial();
    ApplyDynamics();
    pose_ = pose;
    SetPose(pose);
    if (settings_.kind == BodyKind::Dynamic) {
        rigid_->setLinearVelocity(velocity);
        rigid_->setAngularVelocity(angular);
    }
}

} // namespace physics
