/*
 * Keeps the engine's transforms and the Bullet-backed world in agreement around each fixed step,
 * and turns contact events into calls on components. Colliders and rigidbodies register here; Step
 * then settles deferred work, pushes outside changes of pose, layer and material into the world,
 * simulates, writes the resulting poses back and dispatches the events. The pose stamp and last
 * pose kept on each object are shared by both sync directions, which is how a move made by game
 * code is told apart from one the simulation wrote.
 */
#include "platform/physics/PhysicsScene.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

// The first call builds the scene, and with it the fixed-step registration, so nothing is
// simulated until someone has asked for the scene.
PhysicsScene& PhysicsScene::Get()
{
    static PhysicsScene scene;
    return scene;
}

PhysicsScene::PhysicsScene() : world_(std::make_unique<physics::World>())
{
    system_ = Engine::AddSystem(FramePhase::FixedStep, [this] { Step(Time::fixedDeltaTime()); });
    Engine::onReset().Add([this] {
        // Every object is gone by now, and with them their bodies.
        colliders_.clear();
        bodies_.clear();
        ownBodies_.clear();
        materials_.clear();
        listenersOn_.clear();
        listenersSnapshot_.reset();
        queriesHitTriggers = true;
        // The replacement world starts from its defaults: unlike StartFreshWorld, a reset carries
        // over neither gravity nor the ignored layer pairs.
        world_ = std::make_unique<physics::World>();
    });
}

// Swaps in an empty world while keeping the gravity and layer rules of the old one. It refuses
// while any body is still registered, because a Body holds a pointer to its world and leaves that
// world on destruction.
void PhysicsScene::StartFreshWorld()
{
    if (world_->BodyCount() > 0) {
        engine::Log::Warning("{0} physics bodies outlived their scene; the physics world is kept", world_->BodyCount());
        return;
    }
    auto fresh = std::make_unique<physics::World>();
    fresh->SetGravity(world_->Gravity());
    for (int a = 0; a < physics::kLayerCount; ++a) {
        // Starting b at a visits each unordered pair once, a layer with itself included: 32 * 33 /
        // 2 = 528 pairs.
        for (int b = a; b < physics::kLayerCount; ++b) {
            fresh->IgnoreLayerCollision(a, b, world_->GetIgnoreLayerCollision(a, b));
        }
    }
    colliders_.clear();
    bodies_.clear();
    ownBodies_.clear();
    materials_.clear();
    world_ = std::move(fresh);
}

void PhysicsScene::AddBody(Rigidbody& body)
{
    // Adding the same rigidbody again is harmless; a second entry would make both syncs process it
    // twice per step.
    const bool known = std::any_of(bodies_.begin(), bodies_.end(),
                                   [&body](const Ref<Rigidbody>& r) { return r.get() == &body; });
    if (!known) {
        bodies_.emplace_back(&body);
    }
}

void PhysicsScene::AddCollider(Collider& collider)
{
    colliders_[collider.colliderId()] = Ref<Collider>(&collider);
    if (collider.ownBody() != nullptr) {
        ownBodies_.emplace_back(&collider);
    }
    // Any earlier record under this id is dropped first, so materials_ holds one entry per id. The
    // stored material is the baseline that SyncIn compares against.
    std::erase_if(materials_, [id = collider.colliderId()](const AppliedMaterial& m) { return m.id == id; });
    materials_.push_back({collider.colliderId(), Ref<Collider>(&collider), collider.BulletMaterial()});
}

// ownBodies_ is left alone here; SyncIn prunes entries whose collider is gone or no longer has a
// body of its own.
void PhysicsScene::RemoveCollider(physics::ColliderId id)
{
    colliders_.erase(id);
    std::erase_if(materials_, [id](const AppliedMaterial& m) { return m.id == id; });
}

Collider* PhysicsScene::Find(physics::ColliderId id) const
{
    const auto it = colliders_.find(id);
    if (it == colliders_.end()) {
        return nullptr;
    }
    Collider* collider = it->second.get();
    // The collider may have taken a new id since it was registered under this one, so a stale key
    // yields null instead of a collider that now answers to another id.
    return collider != nullptr && collider->colliderId() == id ? collider : nullptr;
}

void PhysicsScene::SyncIn()
{
    std::erase_if(bodies_, [](const Ref<Rigidbody>& r) { return !r; });
    std::erase_if(ownBodies_, [](const Ref<Collider>& c) { return !c || c->ownBody() == nullptr; });
    for (const Ref<Rigidbody>& ref : bodies_) {
        Rigidbody& rb = *ref;
        physics::Body& body = rb.body();
        // The stamp is not refreshed for a disabled body, so a move made meanwhile is still
        // noticed in the first sync after it is enabled.
        if (!body.Enabled()) {
            continue;
        }
        // One Bullet object has one layer: that of its first collider's object (a car's body
        // collider), else the rigidbody's own.
        int layer = rb.gameObject().layer;
        if (!body.Colliders().empty()) {
            if (const Collider* first = Find(body.Colliders().front()->id)) {
                layer = first->gameObject().layer;
            }
        }
        if (body.Layer() != layer) {
            body.SetLayer(layer);
        }
        const Transform& t = rb.transform();
        // The stamp is the cheap test; the pose comparison below catches transforms that were
        // touched but ended up where they were. SyncOut records both values, so the simulation's
        // own writes are not fed back as teleports.
        if (rb.lastStamp_.Matches(t)) {
            continue;
        }
        rb.lastStamp_ = PoseStamp(t);
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        if (position == rb.lastPosition_ && rotation == rb.lastRotation_) {
            continue;
        }
        // Moved from outside the physics: kinematic bodies travel there, dynamic ones jump.
        if (rb.isKinematic()) {
            body.MoveTo(ToBullet(position, rotation));
        } else {
            body.SetPose(ToBullet(position, rotation));
        }
        rb.lastPosition_ = position;
        rb.lastRotation_ = rotation;
    }
    for (const Ref<Collider>& ref : ownBodies_) {
        Collider& c = *ref;
        physics::Body& body = *c.ownBody();
        if (body.Layer() != c.gameObject().layer) {
            body.SetLayer(c.gameObject().layer);
        }
        const Transform& t = c.transform();
        if (c.lastStamp_.Matches(t)) {
            continue;
        }
        c.lastStamp_ = PoseStamp(t);
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        if (position == c.lastPosition_ && rotation == c.lastRotation_) {
            continue;
        }
        // A collider's own body is moved with MoveTo only if it is kinematic; other kinds are
        // placed directly, with no velocity derived.
        if (body.Kind() == physics::BodyKind::Kinematic) {
            body.MoveTo(ToBullet(position, rotation));
        } else {
            body.SetPose(ToBullet(position, rotation));
        }
        c.lastPosition_ = position;
        c.lastRotation_ = rotation;
    }
    // Materials are shared and may be changed at any time (wall friction by race type).
    for (AppliedMaterial& applied : materials_) {
        const Collider* c = applied.collider.get();
        if (c == nullptr) {
            continue;
        }
        const physics::Material m = c->BulletMaterial();
        // SetMaterial runs only on a difference: if dynamic friction goes from 0.6 to 0.2, this
        // step applies it and the next finds 0.2 on both sides and skips.
        if (m.dynamicFriction == applied.material.dynamicFriction && m.staticFriction == applied.material.staticFriction &&
            m.bounciness == applied.material.bounciness && m.tyreGrip == applied.material.tyreGrip) {
            continue;
        }
        physics::Body* body = world_->FindBody(applied.id);
        const physics::ColliderEntry* entry = body != nullptr ? body->FindCollider(applied.id) : nullptr;
        if (entry == nullptr) {
            continue;
        }
        body->SetMaterial(applied.id, m);
        // Recorded only after the body accepted it, so a collider whose body or entry was not
        // found is tried again next step.
        applied.material = m;
    }
}

void PhysicsScene::SyncOut()
{
    for (const Ref<Rigidbody>& ref : bodies_) {
        Rigidbody* rb = ref.get();
        if (rb == nullptr || !rb->body().Enabled()) {
            continue;
        }
        const btTransform pose = rb->body().Pose();
        const Vector3 position = FromBullet(pose.getOrigin());
        const Quaternion rotation = FromBullet(pose.getRotation());
        rb->transform().SetPositionAndRotation(position, rotation);
        // The pose is read back from the transform because SyncIn compares against those getters;
        // a rounding difference in the setter would otherwise look like an outside move.
        rb->lastPosition_ = rb->transform().position();
        rb->lastRotation_ = rb->transform().rotation();
        rb->lastStamp_ = PoseStamp(rb->transform());
    }
}

void PhysicsScene::Step(float dt)
{
    // The work held against the world as the fixed step's behaviours left it (the vehicles).
    world_->Settle();
    // Written as a negation so that NaN is rejected along with zero and negative steps. Deferred
    // work has already been settled by then.
    if (!(dt > 0.0f)) {
        return;
    }
    SyncIn();
    world_->Step(dt);
    SyncOut();
    // Events go out after SyncOut, so handlers see transforms that already hold this step's
    // result.
    world_->DispatchEvents([this](const physics::ContactEvent& event) { Dispatch(event); });
}

namespace {

// Builds the contact as seen by the collider that is not `other`. With normal (0,1,0) and impulse
// 5, a's listeners get (0,5,0) and b's get (0,-5,0), each being the push on their own side. The
// relative velocity is likewise that of the other collider relative to the receiver. Exit carries
// no contact point.
Collision MakeCollision(Collider& other, const physics::ContactEvent& event, bool otherIsB)
{
    Collision c;
    c.collider = Ref<Collider>(&other);
    c.rigidbody = Ref<Rigidbody>(other.attachedRigidbody());
    const Vector3 relative = FromBullet(event.relativeVelocity); // a relative to b
    const Vector3 normal = FromBullet(event.normal);             // from b towards a
    c.relativeVelocity = otherIsB ? -relative : relative;
    c.impulse = normal * (otherIsB ? event.impulse : -event.impulse);
    if (event.phase != physics::ContactPhase::Exit) {
        c.contacts.push_back({FromBullet(event.point), otherIsB ? normal : -normal});
    }
    return c;
}

} // namespace

// Caches the listeners per object until the active-components snapshot changes. Holding the shared
// pointer keeps the old snapshot alive, so a new one cannot reuse its address and pass for it.
// Objects without listeners are cached too, as an empty list.
const std::vector<CollisionListener*>& PhysicsScene::ListenersOn(const GameObject& object)
{
    std::shared_ptr<const void> snapshot = ActiveComponentsSnapshot();
    if (snapshot != listenersSnapshot_) {
        listenersOn_.clear();
        listenersSnapshot_ = std::move(snapshot);
    }
    const auto [at, added] = listenersOn_.try_emplace(&object);
    if (added) {
        for (Component* component : object.GetAllComponents()) {
            if (auto* listener = dynamic_cast<CollisionListener*>(component)) {
                at->second.push_back(listener);
            }
        }
    }
    return at->second;
}

// The listeners of one collider: on its object and on its rigidbody's object.
std::vector<CollisionListener*> PhysicsScene::ListenersOf(Collider& collider)
{
    // A copy rather than a reference into the cache, since a handler may change components and a
    // later lookup would then clear the cache during the caller's loop.
    std::vector<CollisionListener*> listeners;
    const auto collect = [this, &listeners](GameObject& object) {
        if (!object.activeInHierarchy() || object.IsDestroyRequested()) {
            return;
        }
        for (CollisionListener* listener : ListenersOn(object)) {
            // Collider and rigidbody often sit on the same object, and each listener must be
            // called only once per event.
            if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
                listeners.push_back(listener);
            }
        }
    };
    collect(collider.gameObject());
    if (Rigidbody* rb = collider.attachedRigidbody()) {
        collect(rb->gameObject());
    }
    return listeners;
}

void PhysicsScene::Dispatch(const physics::ContactEvent& event)
{
    // Handlers may destroy objects or disable colliders: look both sides up again for each
    // call and stop as soon as either is gone.
    const auto side = [&](physics::ColliderId selfId, physics::ColliderId otherId, bool otherIsB) {
        Collider* self = Find(selfId);
        Collider* other = Find(otherId);
        // Once either collider is unregistered neither side is told anything, and that includes
        // Exit.
        if (self == nullptr || other == nullptr) {
            return;
        }
        const Ref<Collider> otherRef(other);
        const Collision collision = MakeCollision(*other, event, otherIsB);
        for (CollisionListener* listener : ListenersOf(*self)) {
            if (Find(selfId) == nullptr || !otherRef) {
                return;
            }
            if (event.trigger) {
                switch (event.phase) {
                case physics::ContactPhase::Enter: listener->OnTriggerEnter(*otherRef); break;
                case physics::ContactPhase::Stay: listener->OnTriggerStay(*otherRef); break;
                case physics::ContactPhase::Exit: listener->OnTriggerExit(*otherRef); break;
                }
            } else {
                switch (event.phase) {
                case physics::ContactPhase::Enter: listener->OnCollisionEnter(collision); break;
                case physics::ContactPhase::Stay: listener->OnCollisionStay(collision); break;
                case physics::ContactPhase::Exit: listener->OnCollisionExit(collision); break;
                }
            }
        }
    };
    // a's listeners run before b's. The second call looks both ids up afresh, so if a handler of a
    // removed either collider, b's side hears nothing.
    side(event.a, event.b, true);
    side(event.b, event.a, false);
}

} // namespace engine
