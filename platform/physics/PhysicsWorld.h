#pragma once

#include "platform/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace physics {

class PairDispatcher;

// Which trigger colliders a query sees.
enum class TriggerQuery { Ignore, Collide };

struct QueryFilter {
    std::uint32_t layerMask = kAllLayers;
    TriggerQuery triggers = TriggerQuery::Ignore;
    // A body whose colliders the query skips (a wheel ray skips its own car).
    const Body* ignore = nullptr;
};

struct RayHit {
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    float distance = 0.0f;
    ColliderId collider = kNoCollider;
    Body* body = nullptr;
    int triangleIndex = -1;
};

enum class ContactPhase { Enter, Stay, Exit };

// One collision or trigger event, gathered during a step and handed out after it.
// Colliders are named by id so that a handler may remove bodies safely: an event whose
// collider has gone by the time it is reached is skipped.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;
    ColliderId a = kNoCollider;
    ColliderId b = kNoCollider;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0}; // from b towards a
    btVector3 relativeVelocity{0, 0, 0}; // velocity of a relative to b
    float impulse = 0.0f;
};

// Work that reads the world as it stands and is finished later, possibly on other threads (the
// cars' vehicle models of a fixed step): the world settles it before anything changes it, so
// the work sees the world as it was when it was handed over.
class DeferredWork {
public:
    virtual void Settle() = 0;

protected:
    ~DeferredWork() = default;
};

// The Bullet world: bodies, the layer matrix, the fixed step, casts and contact events.
// Queries may run on several threads at once while nothing changes the world.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void SetGravity(const btVector3& gravity);
    btVector3 Gravity() const;

    // Layers: two layers collide unless the pair has been switched off.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    std::uint32_t CollisionMask(int layer) const;

    // One fixed step; contacts of the step are gathered for DispatchEvents.
    void Step(float dt);

    // Holds work until the world is about to change (another deferred work settles first).
    void Defer(DeferredWork& work);
    // Finishes the deferred work now, if there is any; every change of the world calls it.
    void Settle();
    // Hands out the events of the last step; removing bodies inside the handler is safe.
    void DispatchEvents(const std::function<void(const ContactEvent&)>& handler);

    std::optional<RayHit> Raycast(const btVector3& origin, const btVector3& direction,
                                  float maxDistance, const QueryFilter& filter = {}) const;
    // Closest hits of several rays at once (a car's wheels): the same answers as one Raycast
    // each, for one walk of the broadphase per kMaxRaysPerBatch rays; hits[i] is ray i's and
    // hits must be as long as rays.
    struct Ray {
        btVector3 origin;
        btVector3 direction;
        float maxDistance = 0.0f;
    };
    static constexpr std::size_t kMaxRaysPerBatch = 8;
    void Raycasts(std::span<const Ray> rays, const QueryFilter& filter, std::span<std::optional<RayHit>> hits) const;
    std::vector<RayHit> RaycastAll(const btVector3& origin, const btVector3& direction,
                                   float maxDistance, const QueryFilter& filter = {}) const;
    // Every collider the swept sphere touches, including those it overlaps at the start
    // (distance 0, point at the origin, normal against the direction).
    std::vector<RayHit> SphereCastAll(const btVector3& origin, float radius,
                                      const btVector3& direction, float maxDistance,
                                      const QueryFilter& filter = {}) const;
    // Every collider overlapping a sphere.
    std::vector<ColliderId> OverlapSphere(const btVector3& centre, float radius,
                                          const QueryFilter& filter = {}) const;

    // The collider behind an id, or null once it has been removed.
    const ColliderEntry* FindCollider(ColliderId id) const;
    Body* FindBody(ColliderId id) const;
    bool Passes(const btCollisionObject& object, const QueryFilter& filter) const;

    btDiscreteDynamicsWorld& Bullet() { return *world_; }
    std::size_t BodyCount() const { return bodies_.size(); }

private:
    friend class Body;
    ColliderId NextColliderId() { return ++lastColliderId_; }
    void Join(Body& body);
    void Leave(Body& body);
    // Adds or takes the body's Bullet object out of the Bullet world.
    void Attach(Body& body);
    void Detach(Body& body);
    void RefreshFilter(Body& body);
    void GatherContacts();
    // The bodies whose broadphase bounds meet the box, in the world's order (scratch space,
    // valid until the next call).
    const std::vector<btCollisionObject*>& CandidatesWithin(const btVector3& boxMin, const btVector3& boxMax) const;

    // Layer bits decide which pairs meet; two static colliders never need to.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    };

    PairFilter pairFilter_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<PairDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::uint32_t layerMasks_[kLayerCount];
    std::vector<Body*> bodies_;
    std::unordered_map<ColliderId, Body*> colliderOwners_;
    ColliderId lastColliderId_ = 0;

    struct Touch {
        std::uint64_t key;
        bool trigger;
    };
    std::vector<Touch> touching_;
    std::vector<ContactEvent> pending_;
    DeferredWork* deferred_ = nullptr;
};

} // namespace physics
