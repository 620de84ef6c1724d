/*
 * Checks the physics components through scenes of a few objects: bodies at rest and falling, ray
 * and sphere queries, compound bodies, and collision and trigger events. A test creates its
 * TestWorld first, builds objects with Ground, Box or by hand, and runs the world for frames or
 * seconds. It then reads transforms, query hits or the counts kept by Wrecker and StayCounter.
 * Changes to layers and destroyed objects are given frames to take effect before they are checked.
 */
#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// A 40 m square ground mesh at height y.
GameObject& Ground(float y = 0.0f)
{
    auto& ground = GameObject::Create("Ground");
    auto& mesh = ground.AddComponent<MeshCollider>();
    // Both triangles are wound so that their normals point up, which the raycast test relies on
    // when it expects a normal y of 1.
    mesh.SetMesh({{-20, y, -20}, {20, y, -20}, {20, y, 20}, {-20, y, 20}}, {0, 2, 1, 0, 3, 2});
    return ground;
}

// Makes a cube centred on position, so one of size 1 rests on ground at height 0 when its y is
// 0.5.
Rigidbody& Box(const char* name, Vector3 position, float size = 1.0f)
{
    auto& object = GameObject::Create(name);
    object.transform().SetPosition(position);
    auto& body = object.AddComponent<Rigidbody>();
    object.AddComponent<BoxCollider>().SetSize({size, size, size});
    return body;
}

TEST(PhysicsComponents, BodyAtRestOnGroundStaysPut)
{
    TestWorld world;
    Ground();
    Rigidbody& box = Box("Box", {2, 0.5f, -3});
    world.RunFor(3.0f);
    // Drift is measured from the settled position, not the starting one: settling may shift the
    // box by up to 3 mm, but the following minute may add no more than 0.1 mm.
    const Vector3 settled = box.transform().position();
    EXPECT_LT(Vector3::Distance(settled, {2, 0.5f, -3}), 3e-3f);
    world.RunFor(60.0f);
    const Vector3 p = box.transform().position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(Vector3::Distance(p, settled), 1e-4f);
    EXPECT_LT(box.velocity().magnitude(), 1e-3f);
}

TEST(PhysicsComponents, FallingBodyMovesItsTransformAndTeleportsWhenMoved)
{
    TestWorld world;
    Ground();
    Rigidbody& box = Box("Box", {0, 10, 0});
    // At about 9.8 m/s², half a second of falling gives a drop of 1.2 m and a speed of 4.9 m/s, so
    // the bounds leave room for the step size.
    world.RunFor(0.5f);
    EXPECT_LT(box.transform().position().y, 9.0f);
    EXPECT_LT(box.velocity().y, -3.0f);
    box.transform().SetPosition({5, 3, 5});
    world.RunFrames(1);
    EXPECT_NEAR(box.transform().position().x, 5.0f, 1e-3f);
    // The bound below 3 allows for one frame of further falling.
    EXPECT_GT(box.transform().position().y, 2.5f);
}

TEST(PhysicsComponents, RaycastHitsTheMeshAndSkipsTriggersAndTheCaster)
{
    TestWorld world;
    auto& ground = Ground(1.0f);
    auto& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, 3, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    Rigidbody& caster = Box("Caster", {0, 5, 0});
    // Without gravity the caster stays at height 5 through the frames run below.
    caster.SetUseGravity(false);

    RaycastHit hit;
    // From height 7 the ray meets the caster, then the zone, then the ground at height 1, hence a
    // distance of 6 once the first two are skipped.
    ASSERT_TRUE(Physics::RaycastIgnoring(&caster, {0, 7, 0}, Vector3::down, hit, 20.0f));
    EXPECT_EQ(hit.collider.get(), ground.GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // Not skipping the caster, the caster's box is hit first; triggers only when asked.
    ASSERT_TRUE(Physics::Raycast({0, 7, 0}, Vector3::down, hit, 20.0f, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.rigidbody(), &caster);
    // Two hits are the caster and the ground; the trigger zone makes the third below.
    EXPECT_EQ(Physics::RaycastAll({0, 7, 0}, Vector3::down, 20.0f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll({0, 7, 0}, Vector3::down, 20.0f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Collide).size(), 3u);
    // The "Ignore Raycast" layer is out of the default mask.
    zone.layer = 2;
    caster.gameObject().layer = 2;
    world.RunFrames(2);
    EXPECT_EQ(Physics::RaycastAll({0, 7, 0}, Vector3::down, 20.0f).size(), 1u);
    EXPECT_TRUE(Physics::Linecast({0, 7, 0}, {0, 0, 0}));
    // This segment ends 0.5 above the ground, and the two boxes it crosses are on the ignored
    // layer.
    EXPECT_FALSE(Physics::Linecast({0, 7, 0}, {0, 1.5f, 0}));
}

TEST(PhysicsComponents, SphereCastAllIncludesCollidersOverlappingAtTheStart)
{
    TestWorld world;
    auto& around = GameObject::Create("Around");
    around.AddComponent<SphereCollider>().SetRadius(2.0f);
    auto& ahead = GameObject::Create("Ahead");
    ahead.transform().SetPosition({0, 0, 8});
    ahead.AddComponent<BoxCollider>();
    // The start lies inside the first sphere, so that hit has distance 0. The box's near face is
    // at z 7.5, and the cast sphere touches it when its centre has travelled 7.
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.5f, Vector3::forward, 20.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "Around");
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].collider->gameObject().name, "Ahead");
    EXPECT_NEAR(hits[1].distance, 7.0f, 0.05f);
}

TEST(PhysicsComponents, ChildCollidersJoinTheBodyAndBoundsFollowIt)
{
    TestWorld world;
    auto& car = GameObject::Create("Car");
    auto& child = GameObject::Create("Shell", &car.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    auto& box = child.AddComponent<BoxCollider>();
    box.SetSize({2, 1, 4});
    auto& body = car.AddComponent<Rigidbody>(); // added after its collider
    body.SetUseGravity(false);
    EXPECT_EQ(box.attachedRigidbody(), &body);
    // The body has no collider of its own, so its centre of mass comes from the child's box, 1 m
    // up.
    EXPECT_NEAR(body.centerOfMass().y, 1.0f, 1e-5f);
    body.SetVelocity({1, 0, 0});
    world.RunFor(1.0f);
    const Bounds b = box.bounds();
    EXPECT_NEAR(b.center.x, car.transform().position().x, 1e-4f);
    EXPECT_NEAR(b.size().z, 4.0f, 1e-3f);
    EXPECT_GT(car.transform().position().x, 0.9f);

    // The body takes its collider's layer, as a car on its own collision layer does.
    child.layer = 9;
    world.RunFrames(2);
    // Masks hold one bit per layer. The car object itself stays on layer 0, so a miss there shows
    // that the child's layer decides.
    EXPECT_FALSE(Physics::Raycast(car.transform().position() + Vector3(0, 5, 0), Vector3::down, 20.0f, 1u << 0));
    EXPECT_TRUE(Physics::Raycast(car.transform().position() + Vector3(0, 5, 0), Vector3::down, 20.0f, 1u << 9));

    Destroy(body);
    // The body goes at the end of the frame; its collider must survive and still be hit by rays.
    world.RunFrames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(car.transform().position() + Vector3(0, 5, 0), Vector3::down, hit));
}

// Counts its events and, on its first collision, destroys what it hit and switches off a
// third object's collider (at once), so the rest of the step's events meet missing objects.
class Wrecker : public MonoBehaviour, public CollisionListener {
public:
    // Clearing victim makes the switch-off happen once. The other object may already be gone,
    // hence the null check, and the ground is spared so that the remaining boxes keep something to
    // land on.
    void OnCollisionEnter(const Collision& collision) override
    {
        ++hits;
        if (victim != nullptr) {
            victim->SetActive(false);
            victim = nullptr;
        }
        if (GameObject* other = collision.gameObject(); other != nullptr && other->name != "Ground") {
            Destroy(*other);
        }
    }
    void OnTriggerEnter(Collider&) override { ++triggers; }
    int hits = 0;
    int triggers = 0;
    GameObject* victim = nullptr;
};

TEST(PhysicsComponents, CollisionEventsSurviveDestroysInsideTheHandler)
{
    TestWorld world;
    Ground();
    std::vector<Wrecker*> wreckers;
    for (int i = 0; i < 4; ++i) {
        // With a half edge of 0.6 and a centre at 0.5, each box starts 0.1 deep in the ground, so
        // contacts arrive without a fall first.
        Rigidbody& box = Box("Box", {static_cast<float>(i) * 1.5f, 0.5f, 0}, 1.2f); // touching pairs
        wreckers.push_back(&box.gameObject().AddComponent<Wrecker>());
    }
    wreckers[0]->victim = &wreckers[3]->gameObject();
    world.RunFrames(10);
    EXPECT_GE(wreckers[0]->hits, 1);
    EXPECT_EQ(wreckers[3]->hits, 0); // switched off by the first handler before its turn
    int alive = 0;
    for (Collider* c : FindObjectsOfType<BoxCollider>(true)) {
        // Counts colliders still registered with physics, not objects that exist, so the
        // switched-off box alone is enough to bring the count below 4.
        alive += c->registered() ? 1 : 0;
    }
    EXPECT_LT(alive, 4);
    world.RunFor(1.0f); // and the world steps on
}

TEST(PhysicsComponents, TriggersReportEnterOnce)
{
    TestWorld world;
    Ground();
    auto& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, 2, 0});
    auto& zoneBox = zone.AddComponent<BoxCollider>();
    // The zone spans heights 0 to 4. The box starts inside it and comes to rest at 0.5, still
    // inside, so a single enter is due however many steps the overlap lasts.
    zoneBox.SetSize({4, 4, 4});
    zoneBox.SetIsTrigger(true);
    Rigidbody& box = Box("Box", {0, 3, 0});
    auto& listener = box.gameObject().AddComponent<Wrecker>();
    world.RunFor(2.0f);
    EXPECT_EQ(listener.triggers, 1);
    EXPECT_EQ(listener.hits, 1); // the ground
}

// Counts the steps in which a contact persists, which shows whether a listener is still being
// served.
class StayCounter : public MonoBehaviour, public CollisionListener {
public:
    void OnCollisionStay(const Collision&) override { ++stays; }
    int stays = 0;
};

TEST(PhysicsComponents, ListenersAddedOrRemovedDuringAContactHearFromTheNextStepOn)
{
    TestWorld world;
    Ground();
    Rigidbody& box = Box("Box", {0, 0.5f, 0});
    world.RunFrames(10); // resting: a contact every step, with no listener yet
    // The contact already exists when this listener arrives, so listeners cannot be looked up only
    // when a contact begins.
    auto& first = box.gameObject().AddComponent<StayCounter>();
    world.RunFrames(5);
    EXPECT_GT(first.stays, 0);
    auto& second = box.gameObject().AddComponent<StayCounter>();
    // The Ref turns false once the object is freed, while the plain reference would dangle.
    const Ref<StayCounter> gone(&first);
    Destroy(first);
    world.RunFrames(1); // freed at the frame's end: no later contact may reach it
    EXPECT_FALSE(gone);
    // Taken after the removal, so a later rise shows that losing one listener did not silence the
    // other.
    const int heard = second.stays;
    world.RunFrames(5);
    EXPECT_GT(second.stays, heard);
}

} // namespace
} // namespace engine
