/*
 * Static calls here turn engine vectors, layer masks and trigger choices into Bullet terms, ask
 * the physics world behind the PhysicsScene singleton, and turn its answers back. The single-hit
 * rays and both linecasts all end in RaycastIgnoring, while the calls that return lists of hits go
 * through ConvertAll. The world names colliders by id, and the scene's Find maps each id to an
 * engine collider; an id it cannot map is left out of the result. The class keeps no state of its
 * own, so gravity, the trigger setting and the layer pairs belong to the scene and its world.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

namespace {

// UseGlobal is resolved here, at the moment of the query, so a later SetQueriesHitTriggers affects
// only later queries. Ignore leaves the flag false. A null body to ignore becomes a null filter
// entry, so nothing is skipped.
physics::QueryFilter Filter(std::uint32_t layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore = nullptr)
{
    physics::QueryFilter filter;
    filter.layerMask = layerMask;
    bool hit = triggers == QueryTriggerInteraction::Collide;
    if (triggers == QueryTriggerInteraction::UseGlobal) {
        hit = PhysicsScene::Get().queriesHitTriggers;
    }
    filter.triggers = hit ? physics::TriggerQuery::Collide : physics::TriggerQuery::Ignore;
    filter.ignore = ignore != nullptr ? &ignore->body() : nullptr;
    return filter;
}

// Hits whose collider the engine does not know (or no longer knows) are dropped.
bool Convert(const physics::RayHit& in, RaycastHit& out)
{
    // The lookup comes before the first write, so a failed conversion leaves the caller's hit as
    // it was.
    Collider* collider = PhysicsScene::Get().Find(in.collider);
    if (collider == nullptr) {
        return false;
    }
    out.point = FromBullet(in.point);
    out.normal = FromBullet(in.normal);
    out.distance = in.distance;
    out.triangleIndex = in.triangleIndex;
    out.collider = Ref<Collider>(collider);
    return true;
}

// Keeps the order the world reported. The result can be shorter than the input, since hits that
// fail to convert are skipped.
std::vector<RaycastHit> ConvertAll(const std::vector<physics::RayHit>& hits)
{
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const physics::RayHit& h : hits) {
        RaycastHit hit;
        if (Convert(h, hit)) {
            out.push_back(hit);
        }
    }
    return out;
}

} // namespace

// Looked up on each call rather than stored with the hit, so it follows the collider's current
// attachment. A hit without a collider gives null, as does one whose collider has no body.
Rigidbody* RaycastHit::rigidbody() const
{
    Collider* c = collider.get();
    return c != nullptr ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const
{
    Collider* c = collider.get();
    return c != nullptr ? &c->transform() : nullptr;
}

GameObject* Collision::gameObject() const
{
    Collider* c = collider.get();
    return c != nullptr ? &c->gameObject() : nullptr;
}

Vector3 Physics::gravity()
{
    return FromBullet(PhysicsScene::Get().world().Gravity());
}

void Physics::SetGravity(Vector3 gravity)
{
    PhysicsScene::Get().world().SetGravity(ToBullet(gravity));
}

bool Physics::queriesHitTriggers()
{
    return PhysicsScene::Get().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit)
{
    PhysicsScene::Get().queriesHitTriggers = hit;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    return RaycastIgnoring(nullptr, origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers)
{
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::RaycastIgnoring(const Rigidbody* ignore, Vector3 origin, Vector3 direction, RaycastHit& hit,
                              float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    const auto found = PhysicsScene::Get().world().Raycast(ToBullet(origin), ToBullet(direction), maxDistance,
                                                          Filter(layerMask, triggers, ignore));
    // Only the one hit the world returned is tried. If its collider cannot be found the answer is
    // false, even when another collider lies further along the ray.
    return found.has_value() && Convert(*found, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    return ConvertAll(PhysicsScene::Get().world().RaycastAll(ToBullet(origin), ToBullet(direction), maxDistance,
                                                             Filter(layerMask, triggers)));
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers)
{
    const Vector3 delta = end - start;
    // The direction is passed at its full length, with that length as the limit: from (0, 0, 0) to
    // (3, 0, 4) it is (3, 0, 4) with a maximum distance of 5.
    return Raycast(start, delta, hit, delta.magnitude(), layerMask, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    RaycastHit ignored;
    return Linecast(start, end, ignored, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    return ConvertAll(PhysicsScene::Get().world().SphereCastAll(ToBullet(origin), radius, ToBullet(direction),
                                                                maxDistance, Filter(layerMask, triggers)));
}

// The pointers are plain ones that do not keep the colliders alive, so use them before anything
// can destroy a collider. No overlap gives an empty list.
std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers)
{
    std::vector<Collider*> out;
    for (physics::ColliderId id :
         PhysicsScene::Get().world().OverlapSphere(ToBullet(position), radius, Filter(layerMask, triggers))) {
        if (Collider* c = PhysicsScene::Get().Find(id)) {
            out.push_back(c);
        }
    }
    return out;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    PhysicsScene::Get().world().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2)
{
    return PhysicsScene::Get().world().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::Simulate(float step)
{
    PhysicsScene::Get().Step(step);
}

physics::World& Physics::World()
{
    return PhysicsScene::Get().world();
}

Collider* Physics::FindCollider(physics::ColliderId id)
{
    return PhysicsScene::Get().Find(id);
}

} // namespace engine
