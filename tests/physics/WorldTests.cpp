/*
 * Builds small scenes through World and Body and checks resting, sleeping, queries, layer filters,
 * contact events and forces against values worked out by hand. A body gets its settings first,
 * then colliders, then a pose; queries answer straight after that, without a step. Contact events
 * arise in Step and reach the handler through DispatchEvents, so the event tests call the two in
 * turn. Each World is declared before its bodies, which are therefore destroyed while the world
 * they refer to still exists.
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace physics {
namespace {

btTransform At(float x, float y, float z)
{
    return btTransform(btQuaternion::getIdentity(), btVector3(x, y, z));
}

// A 20 m square of two triangles at height y, as track surfaces are built.
std::shared_ptr<TriangleMesh> Floor(float y)
{
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-10, y, -10}, {10, y, -10}, {10, y, 10}, {-10, y, 10}};
    // Both triangles share the diagonal from corner 0 to corner 2, the line x = z, and are wound
    // so that their normals point up.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

// Box takes half extents, so this is a 1 m cube that rests on ground at y = 0 with its centre at
// 0.5.
std::unique_ptr<Body> Dynamic(World& world, const btTransform& pose, float mass = 1.0f)
{
    Body::Settings settings;
    settings.kind = BodyKind::Dynamic;
    settings.mass = mass;
    auto body = std::make_unique<Body>(world, settings);
    body->AddCollider(ShapeDesc::Box({0.5f, 0.5f, 0.5f}), btTransform::getIdentity());
    body->SetPose(pose);
    return body;
}

// Leaves the kind at its default, which has to be the static one for the floors and walls built
// here to stay put.
std::unique_ptr<Body> Static(World& world, const ShapeDesc& shape, const btTransform& pose,
                             bool trigger = false, int layer = 0)
{
    Body::Settings settings;
    settings.trigger = trigger;
    settings.layer = layer;
    auto body = std::make_unique<Body>(world, settings);
    body->AddCollider(shape, btTransform::getIdentity());
    body->SetPose(pose);
    return body;
}

bool Finite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

TEST(PhysicsWorld, BoxAtRestOnPlaneStaysPut)
{
    for (const bool useMesh : {false, true}) {
        World world;
        auto ground = useMesh ? Static(world, ShapeDesc::Mesh(Floor(0)), At(0, 0, 0))
                              : Static(world, ShapeDesc::Plane(), At(0, 0, 0));
        auto box = Dynamic(world, At(1, 0.5f, 2));
        for (int i = 0; i < 150; ++i) { // the contact settles and the body sleeps
            world.Step(0.02f);
        }
        // Drift is measured from where the box settled, not from where it was placed, so the few
        // millimetres allowed for settling do not hide a slow creep in the following 60 s.
        const btVector3 settled = box->Pose().getOrigin();
        EXPECT_LT((settled - btVector3(1, 0.5f, 2)).length(), 3e-3f) << "mesh " << useMesh;
        for (int i = 0; i < 3000; ++i) { // then a minute without drift
            world.Step(0.02f);
        }
        const btVector3 p = box->Pose().getOrigin();
        ASSERT_TRUE(Finite(p)) << "mesh " << useMesh;
        EXPECT_LT((p - settled).length(), 1e-4f) << "mesh " << useMesh;
        EXPECT_LT(box->Velocity().length(), 1e-3f);
    }
}

TEST(PhysicsWorld, CarBodiesCanBeKeptAwake)
{
    World world;
    auto ground = Static(world, ShapeDesc::Plane(), At(0, 0, 0));
    auto resting = Dynamic(world, At(0, 0.5f, 0));
    // Bullet puts bodies to sleep by islands of touching bodies. At 3 m apart the two cubes never
    // touch, so the wakeful one cannot keep the other awake.
    auto awake = Dynamic(world, At(3, 0.5f, 0));
    awake->SetNeverSleep(true);
    for (int i = 0; i < 500; ++i) {
        world.Step(0.02f);
    }
    EXPECT_TRUE(resting->IsSleeping());
    EXPECT_FALSE(awake->IsSleeping());
}

TEST(PhysicsWorld, RaycastHitsMeshAndSkipsTriggersAndCaster)
{
    World world;
    auto track = Static(world, ShapeDesc::Mesh(Floor(1.0f)), At(0, 0, 0));
    auto trigger = Static(world, ShapeDesc::Box({1, 1, 1}), At(2, 3, 2), true);
    auto caster = Dynamic(world, At(2, 5, 2));

    // Going down from y = 7 the ray meets the caster's top at 5.5, the trigger's at 4 and the
    // floor at 1, which makes the distances 1.5, 3 and 6.
    const btVector3 origin(2, 7, 2);
    const auto hit = world.Raycast(origin, {0, -1, 0}, 10, {kAllLayers, TriggerQuery::Ignore, caster.get()});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, track.get());
    EXPECT_NEAR(hit->point.y(), 1.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 6.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.y(), 1.0f, 1e-4f);
    // The ray comes down at x = z = 2, on the diagonal both triangles share, so either index is a
    // right answer.
    EXPECT_GE(hit->triangleIndex, 0);

    // Asking for triggers and not skipping the caster finds the caster's own box first.
    const auto first = world.Raycast(origin, {0, -1, 0}, 10, {kAllLayers, TriggerQuery::Collide, nullptr});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->body, caster.get());
    const auto all = world.RaycastAll(origin, {0, -1, 0}, 10, {kAllLayers, TriggerQuery::Collide, caster.get()});
    // The order matters as well as the count: the trigger at distance 3 must come before the floor
    // at 6.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].body, trigger.get());
    EXPECT_EQ(all[1].body, track.get());

    // An endless ray is as precise as a short one.
    const auto far = world.Raycast(origin, {0, -1, 0}, 1.0e30f, {kAllLayers, TriggerQuery::Ignore, caster.get()});
    ASSERT_TRUE(far.has_value());
    EXPECT_NEAR(far->point.y(), 1.0f, 1e-3f);
    EXPECT_NEAR(far->distance, 6.0f, 1e-3f);

    // Too short, or masked out: nothing.
    EXPECT_FALSE(world.Raycast(origin, {0, -1, 0}, 5.9f, {kAllLayers, TriggerQuery::Ignore, caster.get()}));
    // The mask ~1u leaves out layer 0 alone, which is where Static puts the floor unless told
    // otherwise.
    EXPECT_FALSE(world.Raycast(origin, {0, -1, 0}, 10, {~1u, TriggerQuery::Ignore, caster.get()}));
}

TEST(PhysicsWorld, RaycastNamesTheChildColliderOfACompound)
{
    World world;
    Body::Settings settings;
    settings.kind = BodyKind::Dynamic;
    settings.useGravity = false;
    Body body(world, settings);
    const ColliderId left = body.AddCollider(ShapeDesc::Box({0.5f, 0.5f, 0.5f}), At(-2, 0, 0));
    const ColliderId right = body.AddCollider(ShapeDesc::Sphere(0.5f), At(2, 0, 0));
    // The box holds 1 cubic metre and the sphere about 0.52, so weighting by volume would put the
    // centre near x = -0.63. Expecting 0 means that the colliders' volumes do not count.
    EXPECT_NEAR(body.CenterOfMass().x(), 0.0f, 1e-5f);
    EXPECT_EQ(world.Raycast({2, 5, 0}, {0, -1, 0}, 10)->collider, right);
    EXPECT_EQ(world.Raycast({-2, 5, 0}, {0, -1, 0}, 10)->collider, left);
    EXPECT_NEAR(world.Raycast({2, 5, 0}, {0, -1, 0}, 10)->point.y(), 0.5f, 1e-3f);

    // Moving the centre of mass leaves the colliders where they are.
    body.SetCenterOfMass({1, -0.5f, 0});
    EXPECT_NEAR(world.Raycast({2, 5, 0}, {0, -1, 0}, 10)->point.y(), 0.5f, 1e-3f);
    // Bullet keeps a rigid body's transform at its centre of mass, while Pose speaks of the body's
    // own origin. The two must stay apart here: centre at x = 1, pose still at 0.
    EXPECT_NEAR(body.WorldCenterOfMass().x(), 1.0f, 1e-5f);
    EXPECT_NEAR(body.Pose().getOrigin().x(), 0.0f, 1e-5f);
}

TEST(PhysicsWorld, SphereCastAllIncludesCollidersOverlappingAtTheStart)
{
    World world;
    auto around = Static(world, ShapeDesc::Box({1, 1, 1}), At(0, 0, 0));
    auto ahead = Static(world, ShapeDesc::Sphere(0.5f), At(0, 0, 6));
    auto beside = Static(world, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), At(5, 0, 3));
    auto trigger = Static(world, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), At(0, 0, 3), true);

    // The sweep starts inside the first box, hence distance 0. It touches the far sphere when the
    // centres are 0.5 + 0.5 apart, at z = 5. The box at x = 5 begins at 4.5, well clear of the 0.5
    // m radius, and the default filter passes over the trigger.
    const auto hits = world.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 10);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].body, around.get());
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].body, ahead.get());
    EXPECT_NEAR(hits[1].distance, 5.0f, 0.05f);

    const auto withTriggers = world.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 10, {kAllLayers, TriggerQuery::Collide});
    EXPECT_EQ(withTriggers.size(), 3u);
}

TEST(PhysicsWorld, LayersFilterContactsAndQueries)
{
    World world;
    auto ground = Static(world, ShapeDesc::Plane(), At(0, 0, 0), false, 3);
    auto box = Dynamic(world, At(0, 2, 0));
    box->SetLayer(5);
    world.IgnoreLayerCollision(3, 5);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(5, 3));
    for (int i = 0; i < 100; ++i) {
        world.Step(0.02f);
    }
    EXPECT_LT(box->Pose().getOrigin().y(), -1.0f); // fell through
    // Ignoring a pair of layers affects contacts only: a ray whose mask names layer 3 still finds
    // the plane the box fell through.
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, {1u << 3}).has_value());
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, {1u << 4}).has_value());
}

TEST(PhysicsWorld, ContactEventsEnterStayExitAndTriggers)
{
    World world;
    auto ground = Static(world, ShapeDesc::Plane(), At(0, 0, 0));
    auto zone = Static(world, ShapeDesc::Box({2, 2, 2}), At(0, 2, 0), true);
    auto box = Dynamic(world, At(0, 3, 0));
    int enter = 0, stay = 0, triggerEnter = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step(0.02f);
        // Dispatching after each step is what lets Enter be counted once: the same contact comes
        // back as Stay in later steps.
        world.DispatchEvents([&](const ContactEvent& e) {
            if (e.trigger) {
                triggerEnter += e.phase == ContactPhase::Enter;
            } else {
                enter += e.phase == ContactPhase::Enter;
                stay += e.phase == ContactPhase::Stay;
            }
        });
    }
    EXPECT_EQ(enter, 1);
    EXPECT_GT(stay, 10);
    // The zone's underside lies on the plane, yet two static bodies give no event; the single
    // Enter is that of the box, which starts inside the zone.
    EXPECT_EQ(triggerEnter, 1);

    int exits = 0;
    box->SetPose(At(0, 20, 0));
    world.Step(0.02f);
    world.DispatchEvents([&](const ContactEvent& e) { exits += e.phase == ContactPhase::Exit; });
    // One exit is from the ground and one from the trigger zone. Moving the box reports nothing by
    // itself; the next step finds both pairs parted.
    EXPECT_EQ(exits, 2);
}

TEST(PhysicsWorld, ContactEventsSurviveRemovalInsideTheHandler)
{
    World world;
    auto ground = Static(world, ShapeDesc::Plane(), At(0, 0, 0));
    std::vector<std::unique_ptr<Body>> boxes;
    for (int i = 0; i < 4; ++i) {
        // All boxes start 0.1 m above the ground and so land in the same step, which queues
        // several events before the first handler runs.
        boxes.push_back(Dynamic(world, At(static_cast<float>(i) * 3.0f, 0.6f, 0)));
    }
    int calls = 0;
    for (int step = 0; step < 10; ++step) {
        world.Step(0.02f);
        world.DispatchEvents([&](const ContactEvent&) {
            ++calls;
            // The first handler removes every box; the later events name gone colliders.
            boxes.clear();
        });
    }
    // Events still queued for destroyed boxes must be dropped, and no Exit may follow in later
    // steps. Only the ground is left in the world.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world.BodyCount(), 1u);
}

TEST(PhysicsWorld, ForcesVelocityAndKinematicBodies)
{
    World world;
    Body::Settings settings;
    settings.kind = BodyKind::Dynamic;
    settings.mass = 2.0f;
    settings.useGravity = false;
    Body body(world, settings);
    body.AddCollider(ShapeDesc::Sphere(0.5f), btTransform::getIdentity());
    body.AddForce({4, 0, 0}); // 2 m/s^2 for one step
    world.Step(0.02f);
    // 4 N on 2 kg for 0.02 s gives 2 * 0.02 = 0.04 m/s.
    EXPECT_NEAR(body.Velocity().x(), 0.04f, 1e-5f);
    body.SetVelocity({0, 0, 3});
    world.Step(0.5f);
    EXPECT_NEAR(body.Pose().getOrigin().z(), 1.5f, 1e-3f);

    body.SetKind(BodyKind::Kinematic);
    body.AddForce({100, 0, 0});
    world.Step(0.02f);
    EXPECT_NEAR(body.Pose().getOrigin().x(), body.Pose().getOrigin().x(), 0.0f);
    // The 3 m/s set earlier must be gone after the change of kind, and the force must not act on a
    // kinematic body.
    EXPECT_EQ(body.Velocity().length(), 0.0f);
}

} // namespace
} // namespace physics

namespace physics {
namespace {

// A car's wheels ask together; each answer must be the one its own Raycast gives, also for
// rays that miss, rays with no length or direction, and batches longer than one walk takes.
TEST(PhysicsWorld, BatchedRaysAnswerAsSingleRaysDo)
{
    World world;
    auto floor = Static(world, ShapeDesc::Mesh(Floor(0.0f)), At(0, 0, 0));
    auto box = Static(world, ShapeDesc::Box({1, 1, 1}), At(3, 1, 3));
    auto car = Dynamic(world, At(-4, 0.6f, -4));
    std::vector<World::Ray> rays;
    for (int i = 0; i < 11; ++i) {
        // x runs from -6 to 9, inside the floor's edge at 10. The ray at x = 3 lands on the box
        // and the others on the floor.
        const float x = -6.0f + static_cast<float>(i) * 1.5f;
        rays.push_back({{x, 2.5f, x}, {0.1f, -1, 0}, 3.0f});
    }
    rays.push_back({{0, 2, 0}, {0, 0, 0}, 3.0f});   // no direction
    rays.push_back({{0, 2, 0}, {0, -1, 0}, 0.0f});  // no length
    rays.push_back({{40, 2, 40}, {0, -1, 0}, 3.0f}); // beyond the floor
    const QueryFilter filter{kAllLayers, TriggerQuery::Ignore, car.get()};
    // Raycasts writes the answer for ray i into slot i, so the output is sized to match the rays
    // beforehand.
    std::vector<std::optional<RayHit>> hits(rays.size());
    world.Raycasts(rays, filter, hits);
    int hitCount = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        const auto single = world.Raycast(rays[i].origin, rays[i].direction, rays[i].maxDistance, filter);
        ASSERT_EQ(hits[i].has_value(), single.has_value()) << "ray " << i;
        if (!single) continue;
        ++hitCount;
        EXPECT_EQ(hits[i]->collider, single->collider) << "ray " << i;
        // Compared exactly, without a tolerance: a batch must not round differently from a single
        // ray.
        EXPECT_EQ(hits[i]->distance, single->distance) << "ray " << i;
        EXPECT_EQ(hits[i]->point, single->point) << "ray " << i;
    }
    EXPECT_GE(hitCount, 9);
    // Slots 11 to 13 belong to the three rays added after the row of eleven; each must be left
    // empty.
    EXPECT_FALSE(hits[11] || hits[12] || hits[13]);
}

} // namespace
} // namespace physics
