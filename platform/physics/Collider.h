#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsBody.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Rigidbody;
class PhysicsScene;

// A shape of a game object in the physics. Colliders on a Rigidbody's object or below it join
// that body (triggers excepted: they get a body of their own that follows them); the others
// are static. Changing a property rebuilds the collider at once.
class Collider : public Behaviour {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);
    // The shared material; null reads as the default friction (0.6).
    const PhysicMaterialRef& sharedMaterial() const { return material_; }
    void SetSharedMaterial(PhysicMaterialRef material);
    // The material, created on first use so that it can be changed for this collider.
    PhysicMaterial& material();

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space bounds; empty at the object's position while not in the physics.
    virtual Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    // Physics plumbing.
    physics::ColliderId colliderId() const { return id_; }
    virtual physics::ShapeDesc Shape() const = 0;
    // False for colliders that have no Bullet shape of their own (wheels).
    virtual bool HasShape() const { return true; }
    physics::Material BulletMaterial() const;
    void Register();
    void Unregister();
    bool registered() const { return registered_; }
    // Static and trigger colliders own a body; others sit in their rigidbody's.
    physics::Body* ownBody() const { return ownBody_.get(); }

protected:
    Collider() = default;
    void Refresh();

private:
    friend class PhysicsScene;
    bool isTrigger_ = false;
    Vector3 center_;
    PhysicMaterialRef material_;
    physics::ColliderId id_ = physics::kNoCollider;
    std::unique_ptr<physics::Body> ownBody_;
    Ref<Rigidbody> attached_;
    bool registered_ = false;
    Vector3 lastPosition_;
    Quaternion lastRotation_;
    PoseStamp lastStamp_; // the transform chain as it was when the pose above was taken
};

class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);
    physics::ShapeDesc Shape() const override;

private:
    Vector3 size_ = Vector3::one;
};

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    physics::ShapeDesc Shape() const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    // 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void SetDirection(int axis);
    physics::ShapeDesc Shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh; static (or kinematic) only, as track surfaces are.
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<const physics::TriangleMesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const physics::TriangleMesh> mesh);
    // Builds the mesh from vertices and triangle indices (three per triangle).
    void SetMesh(const std::vector<Vector3>& vertices, std::vector<int> triangles);
    physics::ShapeDesc Shape() const override;

private:
    std::shared_ptr<const physics::TriangleMesh> mesh_;
};

} // namespace engine
