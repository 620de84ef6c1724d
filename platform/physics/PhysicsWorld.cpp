/*
 * Wraps a Bullet dynamics world: it takes bodies in and out, steps them, reports their contacts
 * and answers ray, sphere and overlap queries. Joined bodies are listed in bodies_ and their
 * collider ids in colliderOwners_, while Attach and Detach decide separately whether Bullet
 * simulates them. Step settles deferred work, advances Bullet and compares the touching pairs with
 * those of the step before; the resulting events wait in pending_ until DispatchEvents hands them
 * out. Queries filter through Passes, and their callbacks turn Bullet's part index into a collider
 * id. Both the broadphase pair filter and Attach rest on the symmetric layer masks.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/GridTriangleMeshShape.h"
#include "platform/physics/MeshRayIndex.h"
#include "platform/physics/PairDispatcher.h"
#include "platform/physics/StaticBoundsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace physics {

namespace {

// Gives a pair the same key whichever collider comes first, since Bullet may list two bodies in
// either order. Ids 7 and 3 give (7 << 32) | 3 both ways round, and GatherContacts later takes the
// two ids back out of the halves.
std::uint64_t PairKey(ColliderId a, ColliderId b)
{
    const auto low = std::min(a, b);
    const auto high = std::max(a, b);
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The result is null for an object that carries no body, such as the temporary probe of
// OverlapSphere. Passes rejects those objects, which is why the query callbacks use the body
// without testing it again.
const Body* BodyOf(const btCollisionObject* object)
{
    return static_cast<const Body*>(object->getUserPointer());
}

// Bullet needs a finite end for every ray and sweep; endless queries stop this far out.
constexpr float kMaxQueryLength = 1.0e6f;

// Contact points closer than this count as touching; Bullet keeps points a little
// apart in the manifold until they separate past its breaking threshold.
constexpr float kTouchDistance = 0.005f;

// Keeps the nearest hit per collider, as the engine's multi-hit queries report one
// entry per collider.
void KeepNearest(std::vector<RayHit>& hits, const RayHit& hit)
{
    // Hits come in no particular order, so a later one may be nearer and replaces the whole entry.
    // At equal distances the first one stays.
    for (auto& h : hits) {
        if (h.collider == hit.collider) {
            if (hit.distance < h.distance) {
                h = hit;
            }
            return;
        }
    }
    hits.push_back(hit);
}

// A stable sort leaves equally distant hits in the order they were collected; SphereCastAll relies
// on it to keep its starting overlaps in id order.
void SortByDistance(std::vector<RayHit>& hits)
{
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
}

// Serves two kinds of query. With all set it gathers one hit per collider in hits; otherwise it
// narrows the ray at each accepted hit and leaves the closest in nearest.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const World& world, const QueryFilter& filter, btVector3 from, btVector3 to, bool all)
        : world(world), filter(filter), from(from), to(to), all(all)
    {
    }

    // Replaces Bullet's own group and mask test, so a query follows its QueryFilter and not the
    // layer matrix.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return world.Passes(*static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }

    // The returned fraction tells Bullet how far along the ray it still has to look, so what is
    // returned decides whether farther hits are reported.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = r.m_collisionObject;
        auto* body = const_cast<Body*>(BodyOf(object));
        // Bullet uses this one field for the triangle of a mesh and for the child of a compound
        // shape. Without shape info there is no part, hence -1.
        const int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderEntry* collider = body->ColliderForPart(part);
        // A part that belongs to no collider must not shorten the ray, or it would hide the
        // colliders behind it.
        if (collider == nullptr) {
            return m_closestHitFraction;
        }
        RayHit hit;
        // The fraction runs from 0 at from to 1 at to: on a ray of length 10, a fraction of 0.25
        // gives a point and a distance 2.5 along it.
        hit.point = from.lerp(to, r.m_hitFraction);
        hit.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal.safeNormalize();
        hit.distance = (to - from).length() * r.m_hitFraction;
        hit.collider = collider->id;
        hit.body = body;
        // In a compound the part is a child index, which a caller would mistake for a triangle, so
        // it is not passed on.
        const bool compound = object->getCollisionShape()->isCompound();
        hit.triangleIndex = compound ? -1 : part;
        m_collisionObject = object;
        // Leaving the closest fraction alone keeps the ray at full length, so colliders behind
        // this one are still reported.
        if (all) {
            KeepNearest(hits, hit);
            return m_closestHitFraction;
        }
        // From here on Bullet and the mesh grid need only look for hits nearer than this one.
        m_closestHitFraction = r.m_hitFraction;
        nearest = hit;
        return r.m_hitFraction;
    }

    const World& world;
    QueryFilter filter;
    btVector3 from;
    btVector3 to;
    bool all;
    std::vector<RayHit> hits;      // every collider's nearest hit, when all are asked for
    std::optional<RayHit> nearest; // otherwise the nearest hit
};

// The grid of a body that is one static mesh, which answers short rays, if it has one.
const MeshRayIndex* MeshGridOf(const btCollisionObject& object)
{
    // The grid is used only when the body has a single collider and the object's shape is that
    // collider's own shape. If the shape were wrapped in another, the object's pose alone would
    // not bring a ray into the mesh's space, and the grid would be asked about the wrong place.
    const Body* body = BodyOf(&object);
    if (body == nullptr || body->Colliders().size() != 1) return nullptr;
    const ColliderEntry& entry = *body->Colliders().front();
    if (!entry.rayIndex || object.getCollisionShape() != entry.shape.get()) return nullptr;
    return entry.rayIndex.get();
}

// The mesh's grid answers a short ray (toLocal: the inverse of the mesh's pose); false leaves
// the ray to Bullet.
bool RaycastMeshGrid(const MeshRayIndex& grid, const btTransform& toLocal, const btCollisionObject& object,
                     const btVector3& from, const btVector3& to, RayCallback& callback)
{
    // The grid is searched in the mesh's own space. A rigid pose keeps proportions along the ray,
    // so the fraction found there holds for the world ray as well.
    const btVector3 localFrom = toLocal * from;
    const btVector3 localTo = toLocal * to;
    // Returns before the callback is touched, so Bullet can take the ray over as if the grid had
    // not been tried.
    if (!grid.Covers(localFrom, localTo)) return false;
    if (const auto hit = grid.Raycast(localFrom, localTo, callback.m_closestHitFraction)) {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = 0;
        info.m_triangleIndex = hit->triangleIndex;
        // The normal is turned into world space here, which is why addSingleResult is told so and
        // does not rotate it a second time.
        btCollisionWorld::LocalRayResult result(&object, &info, object.getWorldTransform().getBasis() * hit->normal,
                                                hit->fraction);
        callback.addSingleResult(result, true);
    }
    // A miss is an answer too: true here keeps Bullet from testing the same mesh again.
    return true;
}

// Collects the ids of the colliders that a probe object penetrates, each one once however many
// contact points it yields.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const World& world, const QueryFilter& filter, const btCollisionObject& probe)
        : world(world), filter(filter), probe(probe)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != &probe && world.Passes(*object, filter);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override
    {
        // A positive distance is a gap: Bullet also reports points that are merely close, and
        // those are not overlaps.
        if (cp.getDistance() > 0.0f) {
            return 0;
        }
        // Bullet may pass the probe as either side of the pair, and the part index has to come
        // from the same side as the other object.
        const bool probeFirst = wrap0->getCollisionObject() == &probe;
        const btCollisionObject* other = probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int index = probeFirst ? index1 : index0;
        const Body* body = BodyOf(other);
        // The index names a collider only in a compound; for a single shape it may be a triangle,
        // so -1 is passed instead.
        const ColliderEntry* collider =
            body->ColliderForPart(other->getCollisionShape()->isCompound() ? index : -1);
        if (collider != nullptr &&
            std::find(ids.begin(), ids.end(), collider->id) == ids.end()) {
            ids.push_back(collider->id);
        }
        return 0;
    }

    const World& world;
    QueryFilter filter;
    const btCollisionObject& probe;
    std::vector<ColliderId> ids;
};

// Gathers the nearest hit of each collider along a sweep. It leaves the closest fraction as it is,
// so the sweep does not stop at the first collider it meets.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const World& world, const QueryFilter& filter, float length)
        : world(world), filter(filter), length(length)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return world.Passes(*static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = r.m_hitCollisionObject;
        auto* body = const_cast<Body*>(BodyOf(object));
        const int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        const bool compound = object->getCollisionShape()->isCompound();
        // Only a compound's part selects a collider. A lone mesh's part is a triangle, which goes
        // into the hit further down.
        const ColliderEntry* collider = body->ColliderForPart(compound ? part : -1);
        if (collider == nullptr) {
            return m_closestHitFraction;
        }
        RayHit hit;
        hit.point = r.m_hitPointLocal; // Bullet reports the sweep's hit point in world space
        hit.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal.safeNormalize();
        // Bullet gives the hit as a share of the sweep: 0.25 of a sweep of length 20 is a distance
        // of 5.
        hit.distance = r.m_hitFraction * length;
        hit.collider = collider->id;
        hit.body = body;
        hit.triangleIndex = compound ? -1 : part;
        KeepNearest(hits, hit);
        return m_closestHitFraction;
    }

    const World& world;
    QueryFilter filter;
    float length;
    std::vector<RayHit> hits;
};

} // namespace

// Both sides have to accept the other's layer. Bullet asks this when it forms a pair, so pairs
// already formed keep the old answer until RefreshFilter puts the body in anew.
bool World::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
        return false;
    }
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    return !(object0->isStaticObject() && object1->isStaticObject());
}

// Each Bullet part holds pointers to those built before it. The order of the members in the class
// sets the order of construction and, reversed, of destruction, so world_ goes first and the parts
// it uses follow.
World::World()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<PairDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<StaticBoundsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                 configuration_.get()))
{
    // Every layer starts out meeting every other, itself included.
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), kAllLayers);
    GridTriangleMeshShape::RegisterBoxCollision(*dispatcher_);
    world_->setGravity(btVector3(0, -9.81f, 0));
    // The pair cache keeps this pointer, so the filter has to live as long as the broadphase; as
    // the first member it is destroyed last.
    world_->getPairCache()->setOverlapFilterCallback(&pairFilter_);
    // Same inputs, same results: no warm-start randomisation.
    world_->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
}

World::~World()
{
    // Deferred work may still read the bodies, so it finishes before they are taken out.
    Settle();
    // Bodies outlive the world only by mistake; leave them detached rather than dangling.
    for (Body* body : bodies_) {
        // Detach leaves bodies_ unchanged, whereas Leave would erase from the list this loop is
        // walking.
        Detach(*body);
        body->world_ = nullptr;
    }
}

void World::SetGravity(const btVector3& gravity)
{
    Settle();
    world_->setGravity(gravity);
    // Bullet hands new gravity only to active bodies in its world. This loop also reaches sleeping
    // and detached ones, and leaves out those that do not use gravity.
    for (Body* body : bodies_) {
        if (body->rigid_ != nullptr && body->UseGravity()) {
            body->rigid_->setGravity(gravity);
        }
    }
}

btVector3 World::Gravity() const
{
    return world_->getGravity();
}

// The body's world_ must already point here, or Attach turns it away. A disabled body is still
// registered, so its colliders can be found by id while Bullet knows nothing of it.
void World::Join(Body& body)
{
    bodies_.push_back(&body);
    for (const auto& c : body.Colliders()) {
        colliderOwners_[c->id] = &body;
    }
    if (body.enabled_) {
        Attach(body);
    }
}

// The touching pairs and waiting events are left alone. Their ids no longer resolve once the
// owners are erased, so DispatchEvents drops them, and a removed collider gets no Exit event.
void World::Leave(Body& body)
{
    Detach(body);
    for (const auto& c : body.Colliders()) {
        colliderOwners_.erase(c->id);
    }
    std::erase(bodies_, &body);
}

void World::Attach(Body& body)
{
    // Makes the call harmless when the body is already in, is disabled or belongs elsewhere;
    // adding an object to Bullet twice would corrupt its lists.
    if (body.inBullet_ || !body.enabled_ || body.world_ != this) {
        return;
    }
    // The group is the single bit of the body's layer, so layer 3 gives 8, and the mask holds the
    // layers it may meet. Bullet copies both when the body is added, so a later change needs
    // RefreshFilter.
    const int group = static_cast<int>(1u << body.Layer());
    const int mask = static_cast<int>(CollisionMask(body.Layer()));
    if (body.rigid_ != nullptr) {
        world_->addRigidBody(body.rigid_, group, mask);
        // Comes after the add, because Bullet gives a dynamic body the world's gravity at that
        // moment and would overwrite what was set earlier.
        body.ApplyDynamics();
    } else {
        world_->addCollisionObject(body.object_.get(), group, mask);
    }
    body.inBullet_ = true;
}

// Takes the body out of the simulation only. It stays in bodies_ and colliderOwners_, so it can be
// attached again and its ids still resolve.
void World::Detach(Body& body)
{
    if (!body.inBullet_) {
        return;
    }
    if (body.rigid_ != nullptr) {
        world_->removeRigidBody(body.rigid_);
    } else {
        world_->removeCollisionObject(body.object_.get());
    }
    body.inBullet_ = false;
}

// A body that is out of Bullet needs nothing here: Attach works out the group and mask afresh when
// it goes in.
void World::RefreshFilter(Body& body)
{
    if (!body.inBullet_) {
        return;
    }
    // Re-adding is the one way Bullet takes new filter bits and drops stale pairs.
    Detach(body);
    Attach(body);
}

void World::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    Settle();
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        return;
    }
    // Both masks change together so that the matrix stays symmetric. Ignoring layers 2 and 5
    // clears bit 5 in the mask of layer 2 and bit 2 in the mask of layer 5; with equal layers the
    // same bit is simply cleared twice.
    const std::uint32_t bitA = 1u << layerA;
    const std::uint32_t bitB = 1u << layerB;
    if (ignore) {
        layerMasks_[layerA] &= ~bitB;
        layerMasks_[layerB] &= ~bitA;
    } else {
        layerMasks_[layerA] |= bitB;
        layerMasks_[layerB] |= bitA;
    }
    // Bodies on other layers keep their masks, so only those on these two are put in again.
    for (Body* body : bodies_) {
        if (body->Layer() == layerA || body->Layer() == layerB) {
            RefreshFilter(*body);
        }
    }
}

bool World::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        return false;
    }
    // One side is enough to read, as IgnoreLayerCollision writes both.
    return (layerMasks_[layerA] & (1u << layerB)) == 0;
}

std::uint32_t World::CollisionMask(int layer) const
{
    // Clamping keeps the read inside the array: layer -1 gets the mask of layer 0.
    return layerMasks_[std::clamp(layer, 0, kLayerCount - 1)];
}

const ColliderEntry* World::FindCollider(ColliderId id) const
{
    const auto it = colliderOwners_.find(id);
    // The map leads to the owning body, which then looks among its own colliders; an id that has
    // left the map gives null.
    return it == colliderOwners_.end() ? nullptr : it->second->FindCollider(id);
}

Body* World::FindBody(ColliderId id) const
{
    const auto it = colliderOwners_.find(id);
    return it == colliderOwners_.end() ? nullptr : it->second;
}

// The one filter behind all the queries. A trigger is skipped only when the query asks for that,
// which is the default of QueryFilter.
bool World::Passes(const btCollisionObject& object, const QueryFilter& filter) const
{
    const Body* body = BodyOf(&object);
    if (body == nullptr || body == filter.ignore) {
        return false;
    }
    if (body->IsTrigger() && filter.triggers == TriggerQuery::Ignore) {
        return false;
    }
    // The shift binds tighter than the mask: for layer 3, a layerMask of 8 becomes 1 and passes,
    // while 4 becomes 0 and does not.
    return (filter.layerMask >> body->Layer() & 1u) != 0;
}

void World::Defer(DeferredWork& work)
{
    // There is room for one piece of work, so a different one is finished before its place is
    // taken. Handing over the same work again does not settle it.
    if (deferred_ != &work) Settle();
    deferred_ = &work;
}

void World::Settle()
{
    // Read before it is taken: the deferred work's own threads call this too, while nothing
    // is deferred. Taken first: the work's own changes of the world must not settle it again.
    if (deferred_ == nullptr) return;
    std::exchange(deferred_, nullptr)->Settle();
}

// Deferred work has to see the poses from before the step, so it is settled first; contacts are
// read last, when the solver has filled in their impulses.
void World::Step(float dt)
{
    Settle();
    // One fixed step per call: the engine's frame loop owns the fixed-step clock.
    world_->stepSimulation(dt, 0, dt);
    GatherContacts();
}

// Turns Bullet's manifolds into events. A pair found now is Enter or Stay depending on touching_,
// the pairs of the step before, and a pair found only there is Exit. Events are appended to
// pending_, so those of several steps add up until they are dispatched.
void World::GatherContacts()
{
    std::vector<Touch> now;
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        const Body* body0 = BodyOf(object0);
        const Body* body1 = BodyOf(object1);
        if (body0 == nullptr || body1 == nullptr) {
            continue;
        }
        int deepest = -1;
        float impulse = 0.0f;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // A gap of 0.003 still counts as touching and 0.01 does not, so a resting body that
            // hovers a hair above the ground does not flicker between Enter and Exit.
            if (point.getDistance() > kTouchDistance) {
                continue;
            }
            // The impulse is the sum over the touching points, while position and normal come from
            // the deepest one alone. Penetration is negative, so of -0.02, 0.001 and -0.01 the
            // first is the deepest.
            impulse += point.getAppliedImpulse();
            if (deepest < 0 || point.getDistance() < manifold->getContactPoint(deepest).getDistance()) {
                deepest = p;
            }
        }
        // Bullet keeps a manifold while two bodies are merely near each other, so one without a
        // touching point is no contact.
        if (deepest < 0) {
            continue;
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const ColliderEntry* c0 =
            body0->ColliderForPart(object0->getCollisionShape()->isCompound() ? point.m_index0 : -1);
        const ColliderEntry* c1 =
            body1->ColliderForPart(object1->getCollisionShape()->isCompound() ? point.m_index1 : -1);
        if (c0 == nullptr || c1 == nullptr) {
            continue;
        }
        const bool trigger = body0->IsTrigger() || body1->IsTrigger();
        const std::uint64_t key = PairKey(c0->id, c1->id);
        // Two colliders can share several manifolds. The first one with a touching point speaks
        // for the pair, so a handler gets one event per pair and step.
        if (std::any_of(now.begin(), now.end(), [key](const Touch& t) { return t.key == key; })) {
            continue;
        }
        // The trigger flag is stored with the key because an Exit event is built from this record
        // alone, when the bodies may be gone.
        now.push_back({key, trigger});

        ContactEvent event;
        const bool wasTouching = std::any_of(touching_.begin(), touching_.end(),
                                             [key](const Touch& t) { return t.key == key; });
        event.phase = wasTouching ? ContactPhase::Stay : ContactPhase::Enter;
        event.trigger = trigger;
        event.a = c0->id;
        event.b = c1->id;
        // The two surfaces rarely coincide exactly, so the middle is reported: 1.00 and 1.02 give
        // 1.01.
        event.point = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
        // Bullet's normal points from its second body to its first, which matches a and b as
        // assigned above.
        event.normal = point.m_normalWorldOnB;
        event.relativeVelocity = body0->PointVelocity(event.point) - body1->PointVelocity(event.point);
        event.impulse = impulse;
        pending_.push_back(event);
    }
    // An Exit has no contact left to measure, so point, normal, velocity and impulse stay zero.
    // The key gives back the lower id as a and the higher as b, so (7 << 32) | 3 becomes a = 3 and
    // b = 7.
    for (const Touch& before : touching_) {
        const bool still = std::any_of(now.begin(), now.end(),
                                       [&before](const Touch& t) { return t.key == before.key; });
        if (!still) {
            ContactEvent event;
            event.phase = ContactPhase::Exit;
            event.trigger = before.trigger;
            event.a = static_cast<ColliderId>(before.key & 0xFFFFFFFFu);
            event.b = static_cast<ColliderId>(before.key >> 32);
            pending_.push_back(event);
        }
    }
    // Replaced only now, as both the Stay test and the Exit loop need the previous step's pairs.
    touching_ = std::move(now);
}

void World::DispatchEvents(const std::function<void(const ContactEvent&)>& handler)
{
    std::vector<ContactEvent> events;
    // The handler runs on a list of its own, so events that it causes to be gathered go into
    // pending_ for the next call and do not disturb this loop.
    events.swap(pending_);
    for (const ContactEvent& event : events) {
        // Checked right before each event, because the handler of an earlier one may have removed
        // the collider.
        if (FindCollider(event.a) == nullptr || FindCollider(event.b) == nullptr) {
            continue;
        }
        handler(event);
    }
}

// Wheel rays are short: the broadphase's box query finds the few bodies near them faster than
// its ray walk, and each candidate then gets an exact ray test. Both of the broadphase's trees
// (moving and fixed bodies) are walked with a kept stack. The scratch space is the calling
// thread's: cars cast their wheels' rays on several threads at once, and one thread's queries
// do not run inside one another.
const std::vector<btCollisionObject*>& World::CandidatesWithin(const btVector3& boxMin, const btVector3& boxMax) const
{
    // Cleared but not freed between calls, so later queries on the same thread seldom allocate.
    // The returned reference is to this vector, and another query on the thread overwrites it.
    thread_local std::vector<btCollisionObject*> candidates;
    thread_local std::vector<const btDbvtNode*> stack;
    candidates.clear();
    const btDbvtAabbMm box = btDbvtAabbMm::FromMM(boxMin, boxMax);
    for (const btDbvt& tree : broadphase_->m_sets) {
        // Only nodes that meet the box go on the stack.
        stack.clear();
        if (tree.m_root != nullptr && Intersect(tree.m_root->volume, box)) stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            // A leaf's data shares its storage with the child pointers, so leaves must be dealt
            // with before the children are followed.
            if (node->isleaf()) {
                candidates.push_back(static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject));
                continue;
            }
            for (const btDbvtNode* child : node->childs) {
                if (Intersect(child->volume, box)) stack.push_back(child);
            }
        }
    }
    // The trees' order follows their shape; the world's order keeps ties between equally near
    // hits the same from run to run and build to build.
    std::sort(candidates.begin(), candidates.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    return candidates;
}

// A batch of one, so single and grouped rays give the same answers.
std::optional<RayHit> World::Raycast(const btVector3& origin, const btVector3& direction,
                                     float maxDistance, const QueryFilter& filter) const
{
    const Ray ray{origin, direction, maxDistance};
    std::optional<RayHit> hit;
    Raycasts({&ray, 1}, filter, {&hit, 1});
    return hit;
}

// Works in three passes: it turns the rays into segments with one box around them all, fetches the
// bodies near that box, then tests each body against the rays and copies out the nearest hits.
void World::Raycasts(std::span<const Ray> rays, const QueryFilter& filter, std::span<std::optional<RayHit>> hits) const
{
    struct Segment {
        btVector3 from, to, boxMin, boxMax;
        bool valid = false;
    };
    // Longer batches are cut up by recursion: 20 rays become 8, 8 and 4. The size test keeps the
    // slices of hits within bounds.
    if (rays.size() > kMaxRaysPerBatch && hits.size() >= rays.size()) {
        Raycasts(rays.first(kMaxRaysPerBatch), filter, hits.first(kMaxRaysPerBatch));
        Raycasts(rays.subspan(kMaxRaysPerBatch), filter, hits.subspan(kMaxRaysPerBatch));
        return;
    }
    std::array<Segment, kMaxRaysPerBatch> segments;
    const std::size_t count = std::min({rays.size(), hits.size(), segments.size()});
    btVector3 boxMin(0, 0, 0);
    btVector3 boxMax(0, 0, 0);
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        // Cleared before the ray is checked, so one that cannot be cast reports no hit and not
        // what the caller left there.
        hits[i].reset();
        const Ray& ray = rays[i];
        // Normalizing a direction of nearly zero length would divide by almost nothing, so it
        // becomes an exact zero and the ray is skipped.
        const btVector3 dir = ray.direction.fuzzyZero() ? btVector3(0, 0, 0) : ray.direction.normalized();
        // Written as a negation so that a NaN distance is turned down along with zero and negative
        // ones.
        if (dir.isZero() || !(ray.maxDistance > 0.0f)) continue;
        Segment& segment = segments[i];
        segment.from = ray.origin;
        // An infinite distance would give an end point that no box or ray test could use.
        segment.to = ray.origin + dir * std::min(ray.maxDistance, kMaxQueryLength);
        segment.boxMin = segment.from;
        segment.boxMax = segment.from;
        // The ray may run either way along an axis: from y = 5 to y = 3 the box has to span 3 to
        // 5.
        segment.boxMin.setMin(segment.to);
        segment.boxMax.setMax(segment.to);
        segment.valid = true;
        // The common box starts from the first valid ray. Growing it from the initial zeros would
        // stretch it to the world's origin and bring in bodies from everywhere between.
        if (any) {
            boxMin.setMin(segment.boxMin);
            boxMax.setMax(segment.boxMax);
        } else {
            boxMin = segment.boxMin;
            boxMax = segment.boxMax;
        }
        any = true;
    }
    if (!any) return;

    const std::vector<btCollisionObject*>& candidates = CandidatesWithin(boxMin, boxMax);
    // Each ray meets the candidates in the world's order, as if it were cast alone, and stops at
    // a hit at its very start; the rays go together so that what a candidate needs (whether the
    // query takes it, its grid and inverse pose) is worked out once for all of them.
    std::array<std::optional<RayCallback>, kMaxRaysPerBatch> callbacks;
    for (std::size_t i = 0; i < count; ++i) {
        // Rays without a valid segment get no callback, which is how the later loops recognise and
        // pass over them.
        if (segments[i].valid) callbacks[i].emplace(*this, filter, segments[i].from, segments[i].to, false);
    }
    for (btCollisionObject* object : candidates) {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        // Filled in by the first ray whose box meets this body, so a body that lies only in the
        // common box costs no filter check or matrix inverse.
        enum class Known { No, Skipped, Taken } known = Known::No;
        const MeshRayIndex* grid = nullptr;
        btTransform toLocal = btTransform::getIdentity();
        for (std::size_t i = 0; i < count; ++i) {
            std::optional<RayCallback>& callback = callbacks[i];
            if (!callback || callback->m_closestHitFraction == 0.0f) continue;
            const Segment& segment = segments[i];
            // The common box also takes in bodies between the rays, so each ray checks the body's
            // bounds against its own box before the costly test.
            if (!TestAabbAgainstAabb2(segment.boxMin, segment.boxMax, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
            // The callbacks share one filter, so the answer of the first holds for the other rays.
            if (known == Known::No) {
                known = callback->needsCollision(object->getBroadphaseHandle()) ? Known::Taken : Known::Skipped;
                grid = known == Known::Taken ? MeshGridOf(*object) : nullptr;
                if (grid != nullptr) toLocal = object->getWorldTransform().inverse();
            }
            if (known == Known::Skipped) continue;
            // Either path reports to the same callback, so a hit found through the grid shortens
            // the ray for Bullet's tests of later bodies, and the other way round.
            if (grid == nullptr || !RaycastMeshGrid(*grid, toLocal, *object, segment.from, segment.to, *callback)) {
                const btTransform fromTransform(btQuaternion::getIdentity(), segment.from);
                const btTransform toTransform(btQuaternion::getIdentity(), segment.to);
                btCollisionWorld::rayTestSingle(fromTransform, toTransform, object, object->getCollisionShape(),
                                                object->getWorldTransform(), *callback);
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (callbacks[i]) hits[i] = std::move(callbacks[i]->nearest);
    }
}

// Gives one hit per collider, nearest first. The ray goes through Bullet's own world test and not
// the box search of Raycasts, which is meant for short rays.
std::vector<RayHit> World::RaycastAll(const btVector3& origin, const btVector3& direction,
                                      float maxDistance, const QueryFilter& filter) const
{
    const btVector3 dir = direction.fuzzyZero() ? btVector3(0, 0, 0) : direction.normalized();
    if (dir.isZero() || !(maxDistance > 0.0f)) {
        return {};
    }
    const float length = std::min(maxDistance, kMaxQueryLength);
    const btVector3 to = origin + dir * length;
    RayCallback callback(*this, filter, origin, to, true);
    world_->rayTest(origin, to, callback);
    SortByDistance(callback.hits);
    return callback.hits;
}

std::vector<ColliderId> World::OverlapSphere(const btVector3& centre, float radius,
                                             const QueryFilter& filter) const
{
    // The lower limit keeps the shape valid for a zero or negative radius, which then acts almost
    // as a point.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    // The probe is never added to the world, so it can live on the stack and leaves the simulation
    // untouched.
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    OverlapCallback callback(*this, filter, probe);
    world_->contactTest(&probe, callback);
    // Sorting by id makes the result independent of the order in which the broadphase met the
    // bodies.
    std::sort(callback.ids.begin(), callback.ids.end());
    return callback.ids;
}

std::vector<RayHit> World::SphereCastAll(const btVector3& origin, float radius, const btVector3& direction,
                                         float maxDistance, const QueryFilter& filter) const
{
    const btVector3 dir = direction.fuzzyZero() ? btVector3(0, 0, 0) : direction.normalized();
    std::vector<RayHit> hits;
    // The starting overlaps are found by a query of their own and not left to the sweep, so that
    // they carry distance 0 and a normal against the direction.
    for (ColliderId id : OverlapSphere(origin, radius, filter)) {
        RayHit hit;
        hit.point = origin;
        hit.normal = -dir;
        hit.distance = 0.0f;
        hit.collider = id;
        hit.body = FindBody(id);
        hits.push_back(hit);
    }
    // Tested only after the overlap query, so a cast without direction or length still returns
    // what the sphere touches where it stands.
    if (dir.isZero() || !(maxDistance > 0.0f)) {
        return hits;
    }
    const float length = std::min(maxDistance, kMaxQueryLength);
    btSphereShape sphere(std::max(radius, 1e-4f));
    const btTransform from(btQuaternion::getIdentity(), origin);
    const btTransform to(btQuaternion::getIdentity(), origin + dir * length);
    SweepCallback callback(*this, filter, length);
    world_->convexSweepTest(&sphere, from, to, callback);
    for (const RayHit& hit : callback.hits) {
        // The sweep may report a collider that was already overlapped at the start. The entry with
        // distance 0 stands and the later one is dropped.
        const bool overlapping = std::any_of(hits.begin(), hits.end(),
                                             [&hit](const RayHit& h) { return h.collider == hit.collider; });
        if (!overlapping) {
            hits.push_back(hit);
        }
    }
    // The overlaps were added first and have distance 0, so the stable sort keeps them in front,
    // still in id order.
    SortByDistance(hits);
    return hits;
}

} // namespace physics
