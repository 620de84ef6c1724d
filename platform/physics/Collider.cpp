/*
 * Puts shapes into the physics world and takes them out again as their components are enabled and
 * disabled. A solid collider with a live rigidbody at or above it adds its shape to that
 * rigidbody's body, while a trigger or a collider without one owns a separate body. The setters
 * that affect the shape store the value and go through Refresh, which unregisters and registers
 * again, so Register is the place where the subclass's Shape, the scale and the centre come
 * together. Unregister relies on the id, own body and attached rigidbody that Register left
 * behind.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace engine {

namespace {

Vector3 Abs(Vector3 v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The nearest live rigidbody at or above the object: the one its colliders join.
Rigidbody* OwningBody(const Transform& start)
{
    for (const Transform* t = &start; t != nullptr; t = t->parent()) {
        Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        // A rigidbody that is being destroyed or is inactive is passed over and the climb goes on,
        // so a collider can join a live one further up.
        if (rb != nullptr && !rb->IsDestroyRequested() && rb->gameObject().activeInHierarchy()) {
            return rb;
        }
    }
    return nullptr;
}

} // namespace

void Collider::SetIsTrigger(bool trigger)
{
    // Setting the same value again skips the rebuild, which would replace the collider's id.
    if (trigger != isTrigger_) {
        isTrigger_ = trigger;
        Refresh();
    }
}

void Collider::SetCenter(Vector3 center)
{
    center_ = center;
    Refresh();
}

void Collider::SetSharedMaterial(PhysicMaterialRef material)
{
    material_ = std::move(material);
}

PhysicMaterial& Collider::material()
{
    if (!material_) {
        material_ = std::make_shared<PhysicMaterial>();
    }
    return *material_;
}

physics::Material Collider::BulletMaterial() const
{
    physics::Material m;
    // Without a material, the defaults of physics::Material stand. Tyre grip has no source of its
    // own and follows dynamic friction.
    if (material_) {
        m.staticFriction = material_->staticFriction;
        m.dynamicFriction = material_->dynamicFriction;
        m.bounciness = material_->bounciness;
        m.tyreGrip = material_->dynamicFriction;
    }
    return m;
}

Rigidbody* Collider::attachedRigidbody() const
{
    return attached_.get();
}

Bounds Collider::bounds() const
{
    Bounds b(transform().position(), Vector3::zero);
    // While unregistered, or when no entry is found for the id, the result is a zero-size box at
    // the object's position.
    if (!registered_) {
        return b;
    }
    physics::World& world = PhysicsScene::Get().world();
    const physics::Body* body = world.FindBody(id_);
    const physics::ColliderEntry* entry = body != nullptr ? body->FindCollider(id_) : nullptr;
    if (entry != nullptr) {
        b.SetMinMax(FromBullet(entry->Min(body->Pose())), FromBullet(entry->Max(body->Pose())));
    }
    return b;
}

void Collider::OnEnable()
{
    Register();
}

void Collider::OnDisable()
{
    Unregister();
}

void Collider::Refresh()
{
    // An unregistered collider only keeps the new value; the next Register picks it up.
    if (registered_) {
        Unregister();
        Register();
    }
}

void Collider::Register()
{
    if (registered_) {
        return;
    }
    Rigidbody* rb = OwningBody(transform());
    attached_ = Ref<Rigidbody>(rb);
    // Set before the shape test, so a collider without a shape still counts as registered and
    // keeps its attached rigidbody; its id stays kNoCollider, which Unregister checks.
    registered_ = true;
    if (!HasShape()) {
        return;
    }
    PhysicsScene& scene = PhysicsScene::Get();
    const Transform& t = transform();
    physics::ShapeDesc shape = Shape();
    // The shape takes the scale without its sign, but the centre keeps it: scale -2 on x with
    // centre x 1 gives a shape scaled by 2 at offset -2.
    shape.scale = ToBullet(Abs(t.lossyScale()));
    const Vector3 scaledCenter = Vector3::Scale(center_, t.lossyScale());
    if (rb != nullptr && !isTrigger_) {
        physics::Body& body = rb->body();
        const btTransform rbPose = ToBullet(rb->transform().position(), rb->transform().rotation());
        const btTransform here = ToBullet(t.position() + t.rotation() * scaledCenter, t.rotation());
        // The body needs the shape's pose in its own frame: unrotated, with the body at x 10 and
        // the collider at x 12, the offset is 2.
        id_ = body.AddCollider(shape, rbPose.inverse() * here, BulletMaterial());
    } else {
        physics::Body::Settings settings;
        // Only triggers reach this with a rigidbody; theirs is kinematic because it has to follow
        // that rigidbody.
        settings.kind = rb != nullptr ? physics::BodyKind::Kinematic : physics::BodyKind::Static;
        settings.trigger = isTrigger_;
        settings.layer = gameObject().layer;
        ownBody_ = std::make_unique<physics::Body>(scene.world(), settings);
        id_ = ownBody_->AddCollider(shape, btTransform(btQuaternion::getIdentity(), ToBullet(scaledCenter)),
                                    BulletMaterial());
        lastPosition_ = t.position();
        lastRotation_ = t.rotation();
        ownBody_->SetPose(ToBullet(lastPosition_, lastRotation_));
    }
    scene.AddCollider(*this);
}

void Collider::Unregister()
{
    if (!registered_) {
        return;
    }
    registered_ = false;
    // The scene forgets the id first, while the body still holds the shape.
    if (id_ != physics::kNoCollider) {
        PhysicsScene::Get().RemoveCollider(id_);
        if (ownBody_) {
            ownBody_.reset();
        } else if (Rigidbody* rb = attached_.get(); rb != nullptr && rb->body_) {
            rb->body_->RemoveCollider(id_);
        }
    }
    id_ = physics::kNoCollider;
    attached_.Reset();
}

void BoxCollider::SetSize(Vector3 size)
{
    size_ = size;
    Refresh();
}

physics::ShapeDesc BoxCollider::Shape() const
{
    // Bullet's boxes take half extents: size (2, -4, 6) becomes (1, 2, 3).
    return physics::ShapeDesc::Box(ToBullet(Abs(size_) * 0.5f));
}

void SphereCollider::SetRadius(float radius)
{
    radius_ = radius;
    Refresh();
}

physics::ShapeDesc SphereCollider::Shape() const
{
    return physics::ShapeDesc::Sphere(std::fabs(radius_));
}

void CapsuleCollider::SetRadius(float radius)
{
    radius_ = radius;
    Refresh();
}

void CapsuleCollider::SetHeight(float height)
{
    height_ = height;
    Refresh();
}

void CapsuleCollider::SetDirection(int axis)
{
    // An axis outside 0 to 2 falls back to y, so 5 gives 1.
    direction_ = axis < 0 || axis > 2 ? 1 : axis;
    Refresh();
}

physics::ShapeDesc CapsuleCollider::Shape() const
{
    return physics::ShapeDesc::Capsule(std::fabs(radius_), std::fabs(height_), direction_);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const physics::TriangleMesh> mesh)
{
    mesh_ = std::move(mesh);
    Refresh();
}

void MeshCollider::SetMesh(const std::vector<Vector3>& vertices, std::vector<int> triangles)
{
    // A new mesh is built rather than the current one edited, since other colliders may share
    // that.
    auto mesh = std::make_shared<physics::TriangleMesh>();
    mesh->vertices.reserve(vertices.size());
    for (Vector3 v : vertices) {
        mesh->vertices.push_back(ToBullet(v));
    }
    // Indices out of range would read past the vertices; drop such triangles.
    const int count = static_cast<int>(vertices.size());
    // Leftover indices that make no full triangle are ignored: of seven, the last is dropped.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (triangles[i] >= 0 && triangles[i] < count && triangles[i + 1] >= 0 && triangles[i + 1] < count &&
            triangles[i + 2] >= 0 && triangles[i + 2] < count) {
            mesh->indices.insert(mesh->indices.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
        }
    }
    SetSharedMesh(std::move(mesh));
}

physics::ShapeDesc MeshCollider::Shape() const
{
    return physics::ShapeDesc::Mesh(mesh_);
}

} // namespace engine
