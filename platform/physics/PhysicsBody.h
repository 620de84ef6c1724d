#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace physics {

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

using ColliderId = std::uint32_t;
constexpr ColliderId kNoCollider = 0;

// Friction and bounce of a surface. Bullet multiplies the frictions of the two bodies
// in contact.
struct Material {
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;
    // The grip the vehicle layer's tyres get on this surface: a collider with a material of
    // its own gives its dynamic friction, plain ground gives 1.
    float tyreGrip = 1.0f;
};

// Triangle data shared between every collider that uses the same mesh.
struct TriangleMesh {
    std::vector<btVector3> vertices;
    std::vector<int> indices; // three per triangle
};

class MeshRayIndex;

enum class ShapeKind { Box, Sphere, Capsule, Mesh, Plane };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    btVector3 halfExtents{0.5f, 0.5f, 0.5f}; // box
    float radius = 0.5f;                     // sphere, capsule
    float height = 2.0f;                     // capsule, end to end
    int axis = 1;                            // capsule: 0 x, 1 y, 2 z
    std::shared_ptr<const TriangleMesh> mesh; // mesh (static bodies only)
    btVector3 planeNormal{0, 1, 0};          // plane through the collider's origin
    btVector3 scale{1, 1, 1};

    static ShapeDesc Box(const btVector3& halfExtents);
    static ShapeDesc Sphere(float radius);
    static ShapeDesc Capsule(float radius, float height, int axis = 1);
    static ShapeDesc Mesh(std::shared_ptr<const TriangleMesh> mesh);
    static ShapeDesc Plane(const btVector3& normal = {0, 1, 0});
};

// One collider of a body as the world knows it.
struct ColliderEntry {
    ColliderId id = kNoCollider;
    ShapeDesc desc;
    btTransform localPose = btTransform::getIdentity(); // in the body's object frame
    Material material;
    std::uintptr_t user = 0; // the owner's handle, opaque to the world
    std::unique_ptr<btStridingMeshInterface> meshData; // mesh shapes reference it
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<const MeshRayIndex> rayIndex; // mesh shapes: the grid for short rays
    // Bounds in world space, refreshed on request.
    btVector3 Min(const btTransform& bodyPose) const;
    btVector3 Max(const btTransform& bodyPose) const;
};

enum class BodyKind { Static, Kinematic, Dynamic };

// One Bullet collision object: a static collider, or a rigid body with its colliders
// joined in a compound shape whose origin is the centre of mass. The API speaks of the
// object's pose (its transform) and converts to the centre-of-mass frame inside.
class Body {
public:
    struct Settings {
        BodyKind kind = BodyKind::Static;
        float mass = 1.0f;
        bool trigger = false;
        bool neverSleep = false;
        bool useGravity = true;
        int layer = 0;
        float linearDrag = 0.0f;
        float angularDrag = 0.05f;
    };

    // The body joins the world at once and leaves it when destroyed.
    Body(class World& world, Settings settings);
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    ColliderId AddCollider(const ShapeDesc& shape, const btTransform& localPose,
                           const Material& material = {}, std::uintptr_t user = 0);
    void RemoveCollider(ColliderId id);
    const std::vector<std::unique_ptr<ColliderEntry>>& Colliders() const { return colliders_; }
    const ColliderEntry* FindCollider(ColliderId id) const;
    // The collider of a compound child or of the single shape.
    const ColliderEntry* ColliderForPart(int childIndex) const;
    void SetMaterial(ColliderId id, const Material& material);

    BodyKind Kind() const { return settings_.kind; }
    void SetKind(BodyKind kind);
    bool IsTrigger() const { return settings_.trigger; }
    int Layer() const { return settings_.layer; }
    void SetLayer(int layer);

    btTransform Pose() const;
    // Teleports: no velocity is derived from the jump.
    void SetPose(const btTransform& pose);
    // Kinematic move: Bullet derives the velocity that pushes other bodies.
    void MoveTo(const btTransform& pose);

    float Mass() const { return settings_.mass; }
    void SetMass(float mass);
    // Centre of mass in the object frame; automatic (centre of the colliders' bounds)
    // until set.
    btVector3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const btVector3& local);
    void ResetCenterOfMass();
    btVector3 WorldCenterOfMass() const;
    btVector3 InertiaTensor() const;
    void SetInertiaTensor(const btVector3& inertia);
    void ResetInertiaTensor();

    btVector3 Velocity() const;
    void SetVelocity(const btVector3& velocity);
    btVector3 AngularVelocity() const;
    void SetAngularVelocity(const btVector3& angularVelocity);
    btVector3 PointVelocity(const btVector3& worldPoint) const;

    void AddForce(const btVector3& force);
    void AddForceAtPosition(const btVector3& force, const btVector3& worldPoint);
    // Several forces at once, added in their order, as that many AddForceAtPosition calls.
    struct PointForce {
        btVector3 force;
        btVector3 worldPoint;
    };
    void AddForcesAtPositions(std::span<const PointForce> forces);
    void AddTorque(const btVector3& torque);
    void AddImpulse(const btVector3& impulse);

    bool UseGravity() const { return settings_.useGravity; }
    void SetUseGravity(bool use);
    void SetDrag(float linear, float angular);
    float LinearDrag() const { return settings_.linearDrag; }
    float AngularDrag() const { return settings_.angularDrag; }
    void SetNeverSleep(bool neverSleep);
    bool IsSleeping() const;
    void WakeUp();

    btCollisionObject& Object() { return *object_; }
    const btCollisionObject& Object() const { return *object_; }
    btRigidBody* Rigid() { return rigid_; }
    const btRigidBody* Rigid() const { return rigid_; }
    class World& OwnerWorld() const { return *world_; }
    // A disabled body stays registered but takes no part in the simulation or queries.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

private:
    friend class World;
    // Every change of the body first settles the work deferred against the world as it stands.
    void Changing();
    void Rebuild();
    void ApplyDynamics();
    void ApplyMaterial();
    btTransform ComFrame() const;
    btVector3 AutoCenterOfMass() const;

    Settings settings_;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btEmptyShape> empty_;
    std::unique_ptr<btCollisionObject> object_;
    btRigidBody* rigid_ = nullptr; // object_ when it is a rigid body
    btTransform pose_ = btTransform::getIdentity();
    btVector3 centerOfMass_{0, 0, 0};
    bool centerOfMassSet_ = false;
    btVector3 inertia_{1, 1, 1};
    bool inertiaSet_ = false;
    class World* world_;
    bool enabled_ = true;
    bool inBullet_ = false;
};

} // namespace physics
