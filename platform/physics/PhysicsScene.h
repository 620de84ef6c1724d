#pragma once

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Collider;
class CollisionListener;
class Rigidbody;

// The engine's one physics world and the bookkeeping between it and the game objects:
// transforms in before the step, transforms out after it, then the contact events.
// Created on first use; it steps in the engine's fixed step and starts afresh on reset.
class PhysicsScene {
public:
    static PhysicsScene& Get();

    physics::World& world() { return *world_; }
    bool queriesHitTriggers = true;

    void AddBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(physics::ColliderId id);
    Collider* Find(physics::ColliderId id) const;

    void Step(float dt);

    // Replaces the world by a fresh one (same gravity and layer matrix) when no body is left in
    // it, so that a scene built now simulates as it would in a fresh process: a Bullet world
    // carries state from its past (its broadphase tree, collider ids, contact caches). With
    // bodies left (objects kept across the load) the world stays, and a warning says so.
    void StartFreshWorld();

private:
    PhysicsScene();
    void SyncIn();
    void SyncOut();
    void Dispatch(const physics::ContactEvent& event);
    std::vector<CollisionListener*> ListenersOf(Collider& collider);
    const std::vector<CollisionListener*>& ListenersOn(const GameObject& object);

    std::unique_ptr<physics::World> world_;
    std::unordered_map<physics::ColliderId, Ref<Collider>> colliders_;
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> ownBodies_; // colliders with a body of their own
    // Every collider with the material its Bullet collider was last given, in the order they
    // joined: a material is shared and may change at any time, and comparing it with what was
    // applied spares looking the Bullet collider up every step.
    struct AppliedMaterial {
        physics::ColliderId id;
        Ref<Collider> collider;
        physics::Material material;
    };
    std::vector<AppliedMaterial> materials_;
    // The collision listeners among each object's components, as of one hierarchy snapshot
    // (components only come and go with a new one): contacts arrive every step.
    std::shared_ptr<const void> listenersSnapshot_;
    std::unordered_map<const GameObject*, std::vector<CollisionListener*>> listenersOn_;
    SystemHandle system_;
};

} // namespace engine
