/*
 * Checks transform hierarchies: converting points and directions, reparenting, sibling order,
 * lookups, Euler order and the values kept between reads. The tests build on a fixture whose
 * parent is turned, moved and unevenly scaled, so a wrong order of scale, rotation and translation
 * changes the numbers. Later tests move a transform or an ancestor after reading from it, then
 * compare the next reads with values worked out another way. Some comparisons allow a tolerance,
 * while others demand equal floats or equal bits, because there both ways must do the same
 * arithmetic in the same order.
 */
#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using namespace engine;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Stricter than comparing floats: 0 and -0 differ here, and equal NaN patterns match. The bit_cast
// compiles only while Vector3 is exactly three 32-bit values and trivially copyable.
bool SameBits(Vector3 a, Vector3 b)
{
    return std::bit_cast<std::array<std::uint32_t, 3>>(a) == std::bit_cast<std::array<std::uint32_t, 3>>(b);
}

class TransformTest : public ::testing::Test {
protected:
    TestWorld world;
    // A parent turned, moved and scaled non-uniformly, with a child below it.
    GameObject& parent = [] () -> GameObject& {
        GameObject& p = GameObject::Create("Parent");
        p.transform().SetLocalPosition({10.0f, 0.0f, 5.0f});
        p.transform().SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
        p.transform().SetLocalScale({2.0f, 1.0f, 3.0f});
        return p;
    }();
    GameObject& child = GameObject::Create("Child", &parent.transform());
};

} // namespace

TEST_F(TransformTest, TransformPointRoundTripsThroughTheHierarchy)
{
    child.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    child.transform().SetLocalRotation(Quaternion::Euler(30.0f, 0.0f, 10.0f));
    // Parent: scale (1,2,3) -> (2,2,9), turn 90 about y -> (9,2,-2), move -> (19,2,3).
    ExpectNear(child.transform().position(), {19.0f, 2.0f, 3.0f});
    // The child is turned under an unevenly scaled parent, so the way back must undo the levels
    // one by one in reverse. Both directions are tried, since each could be wrong by itself.
    for (Vector3 p : {Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, -2.0f, 3.5f), Vector3(-7.0f, 4.0f, 0.25f)}) {
        ExpectNear(child.transform().InverseTransformPoint(child.transform().TransformPoint(p)), p);
        ExpectNear(child.transform().TransformPoint(child.transform().InverseTransformPoint(p)), p);
    }
    Vector3 direction = Vector3(0.3f, -0.2f, 0.9f).normalized();
    ExpectNear(child.transform().InverseTransformDirection(child.transform().TransformDirection(direction)), direction);
    // Directions ignore scale and position.
    ExpectNear(parent.transform().TransformDirection(Vector3::forward), Vector3::right);
    ExpectNear(parent.transform().localToWorldMatrix().MultiplyPoint({1.0f, 2.0f, 3.0f}),
               parent.transform().TransformPoint({1.0f, 2.0f, 3.0f}));
}

TEST_F(TransformTest, SetParentKeepsOrDropsTheWorldPose)
{
    GameObject& other = GameObject::Create("Other");
    other.transform().SetPosition({1.0f, 2.0f, 3.0f});
    other.transform().SetRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    Vector3 worldPosition = other.transform().position();
    Vector3 worldForward = other.transform().forward();

    other.transform().SetParent(&parent.transform(), true);
    ExpectNear(other.transform().position(), worldPosition);
    ExpectNear(other.transform().forward(), worldForward);
    EXPECT_EQ(other.transform().parent(), &parent.transform());

    other.transform().SetParent(nullptr, true);
    ExpectNear(other.transform().position(), worldPosition);

    // Without keeping the world pose the local pose stays, so the world pose follows the parent.
    other.transform().SetParent(&parent.transform(), false);
    // After the detach above, the local position equals the world position, (1,2,3). Attaching
    // without keeping the world pose leaves those numbers alone, and the parent then places them
    // at (19,2,3).
    ExpectNear(other.transform().localPosition(), worldPosition);
    ExpectNear(other.transform().position(), parent.transform().TransformPoint(worldPosition));

    // A cycle is refused.
    parent.transform().SetParent(&other.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST_F(TransformTest, LookAtAndAxes)
{
    GameObject& camera = GameObject::Create("Camera");
    camera.transform().SetPosition({0.0f, 10.0f, 0.0f});
    // The target is level with the camera, so the turn is purely 90 degrees about y: up stays up,
    // and right ends at back, as the left-handed axes require.
    camera.transform().LookAt(Vector3(10.0f, 10.0f, 0.0f));
    ExpectNear(camera.transform().forward(), Vector3::right);
    ExpectNear(camera.transform().up(), Vector3::up);
    ExpectNear(camera.transform().right(), Vector3::back);
    ExpectNear(camera.transform().eulerAngles(), {0.0f, 90.0f, 0.0f}, 1e-3f);

    // From (0,10,0) the direction is (0,-10,10), which normalizes to equal parts down and forward.
    camera.transform().LookAt(Vector3(0.0f, 0.0f, 10.0f));
    ExpectNear(camera.transform().forward(), Vector3(0.0f, -1.0f, 1.0f).normalized());
    // Looking at its own position changes nothing.
    Quaternion before = camera.transform().rotation();
    camera.transform().LookAt(camera.transform().position());
    EXPECT_TRUE(camera.transform().rotation() == before);
}

TEST_F(TransformTest, SiblingOrderFindAndChildren)
{
    GameObject& b = GameObject::Create("B", &parent.transform());
    GameObject& c = GameObject::Create("C", &parent.transform());
    GameObject::Create("Leaf", &c.transform()).SetActive(false);
    // Child, B and C count. Leaf is a grandchild and does not.
    EXPECT_EQ(parent.transform().childCount(), 3);
    EXPECT_EQ(c.transform().GetSiblingIndex(), 2);
    // Moving C to the front shifts the others back: C, Child, B. B therefore goes from index 1 to
    // 2.
    c.transform().SetSiblingIndex(0);
    EXPECT_EQ(&parent.transform().GetChild(0), &c.transform());
    EXPECT_EQ(&parent.transform().GetChild(1), &child.transform());
    EXPECT_EQ(b.transform().GetSiblingIndex(), 2);
    b.transform().SetSiblingIndex(99); // clamps to the end
    EXPECT_EQ(b.transform().GetSiblingIndex(), 2);
    EXPECT_THROW(parent.transform().GetChild(3), std::out_of_range);

    // Find takes names and paths and sees inactive children.
    EXPECT_EQ(parent.transform().Find("B"), &b.transform());
    ASSERT_NE(parent.transform().Find("C/Leaf"), nullptr);
    EXPECT_EQ(parent.transform().Find("C/Leaf")->gameObject().name, "Leaf");
    // A bare name is matched against direct children, so Leaf is reached through the path
    // "C/Leaf".
    EXPECT_EQ(parent.transform().Find("Leaf"), nullptr);
    EXPECT_EQ(parent.transform().Find("C/Nope"), nullptr);

    // Finding by type walks children depth first and skips inactive objects unless asked.
    struct Marker : Behaviour {};
    GameObject* leaf = &parent.transform().Find("C/Leaf")->gameObject();
    leaf->AddComponent<Marker>();
    EXPECT_EQ(parent.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(parent.GetComponentInChildren<Marker>(true), nullptr);
    // The search includes the object it starts from: parent, Child, B and C make four, and the
    // inactive Leaf makes five when asked for.
    EXPECT_EQ(parent.GetComponentsInChildren<Transform>().size(), 4u);
    EXPECT_EQ(parent.GetComponentsInChildren<Transform>(true).size(), 5u);
    // The upward search also begins with the object itself, so Leaf's own transform is found
    // before C's. The flag is passed because Leaf is inactive.
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(true), &leaf->transform());
}

TEST_F(TransformTest, EulerOrderOfTheTransformMatchesZThenXThenY)
{
    // Detached without keeping the world pose, the child has its untouched local pose as a root,
    // so the world axes below come from the local angles alone.
    child.transform().SetParent(nullptr, false);
    child.transform().SetLocalEulerAngles({90.0f, 0.0f, 90.0f});
    // z 90 turns right to up, then x 90 turns up to forward.
    ExpectNear(child.transform().right(), Vector3::forward);
    child.transform().SetLocalEulerAngles({30.0f, 200.0f, 10.0f});
    // With x at 30, away from the 90 degree poles, the three angles can be read back as they were
    // set.
    ExpectNear(child.transform().localEulerAngles(), {30.0f, 200.0f, 10.0f}, 1e-2f);
    // The z turn of 10 is left out of the expected value: it is applied first and turns about
    // forward itself, so it cannot move that axis.
    ExpectNear(child.transform().forward(),
               Quaternion::Euler(0.0f, 200.0f, 0.0f) * (Quaternion::Euler(30.0f, 0.0f, 0.0f) * Vector3::forward));
}

// Static colliders are skipped while their stamp holds, so every way of moving a transform or
// one above it must break the stamp, and nothing else may.
namespace {

// Every kind of move of a grandchild t of parent (through child), or of what is above it.
std::vector<std::pair<const char*, std::function<void()>>> MovesOf(Transform& t, GameObject& child, GameObject& parent,
                                                                    GameObject& other)
{
    // The order matters, because moves are run one after another on the same objects. Those on
    // child and parent come before "new parent", after which t no longer hangs below them and
    // moving them would not affect it. The last entry leaves t without a parent.
    return {
        {"own position", [&] { t.SetLocalPosition({1, 2, 3}); }},
        {"own world rotation", [&] { t.SetRotation(Quaternion::Euler(10, 0, 0)); }},
        {"own world position and rotation at once",
         [&] { t.SetPositionAndRotation({-2, 1, 4}, Quaternion::Euler(0, -30, 15)); }},
        {"parent's scale", [&] { child.transform().SetLocalScale({2, 2, 2}); }},
        {"parent off the origin", [&] { child.transform().SetLocalPosition({0.5f, 0, -1}); }},
        {"grandparent's rotation", [&] { parent.transform().Rotate(Vector3(0, 5, 0)); }},
        {"grandparent's world position", [&] { parent.transform().SetPosition({0, 1, 0}); }},
        {"new parent", [&] { t.SetParent(&other.transform()); }},
        {"back to the root", [&] { t.SetParent(nullptr); }},
    };
}

} // namespace

TEST_F(TransformTest, APoseStampHoldsUntilTheTransformOrAnAncestorMoves)
{
    GameObject& grandchild = GameObject::Create("Grandchild", &child.transform());
    GameObject& other = GameObject::Create("Other");
    Transform& t = grandchild.transform();
    for (const auto& [name, move] : MovesOf(t, child, parent, other)) {
        // Taken anew for each move, so a stamp broken by an earlier move cannot make a later one
        // pass.
        const PoseStamp before(t);
        EXPECT_EQ(PoseStamp(t), before) << name;
        other.transform().position(); // reading moves nothing
        EXPECT_EQ(PoseStamp(t), before) << name;
        move();
        EXPECT_NE(PoseStamp(t), before) << name;
    }
}

// The world pose, forward axis and matrix are kept between reads; every move of the transform or above it
// gives the numbers of working them out afresh.
TEST_F(TransformTest, TheKeptWorldPoseAndMatrixFollowEveryMove)
{
    GameObject& grandchild = GameObject::Create("Grandchild", &child.transform());
    GameObject& other = GameObject::Create("Other");
    other.transform().SetLocalPosition({-3, 0, 1});
    other.transform().SetLocalRotation(Quaternion::Euler(0, 20, 0));
    Transform& t = grandchild.transform();
    t.SetLocalPosition({0.5f, 1, -2});
    // Collects the chain from t up to the root, then multiplies from the root down. The result is
    // compared exactly with the kept matrix, so the grouping matters: (A * B) * C and A * (B * C)
    // can round differently. The root's matrix is taken as it is, with no identity multiplied in.
    const auto fresh = [&t] {
        std::vector<const Transform*> chain;
        for (const Transform* at = &t; at; at = at->parent()) chain.push_back(at);
        Matrix4x4 m = Matrix4x4::identity;
        bool first = true;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Matrix4x4 local = Matrix4x4::TRS((*it)->localPosition(), (*it)->localRotation(), (*it)->localScale());
            m = first ? local : m * local;
            first = false;
        }
        return m;
    };
    // Walks upward, so each ancestor's rotation goes on the left of what has been gathered. This
    // groups the products from the leaf, unlike a walk from the root, and the result is compared
    // with a tolerance.
    const auto freshForward = [&t] {
        Quaternion q = Quaternion::identity;
        for (const Transform* at = &t; at; at = at->parent()) q = at->localRotation() * q;
        return q * Vector3::forward;
    };
    for (const auto& [name, move] : MovesOf(t, child, parent, other)) {
        SCOPED_TRACE(name);
        const Vector3 q(4.0f, -1.0f, 2.5f);
        // These reads are made for their side effect: they give the transform values to keep.
        // Without them the reads after the move could be first computations, and a kept value that
        // missed the move would go unnoticed.
        t.localToWorldMatrix();
        t.position();
        t.forward();
        t.InverseTransformPoint(q);
        move();
        const Matrix4x4 kept = t.localToWorldMatrix();
        const Matrix4x4 expected = fresh();
        EXPECT_EQ(kept.m, expected.m);
        // The world position is the parent's conversion of the local one and must match exactly.
        // After the last move there is no parent, and the local position is the world position.
        const Vector3 at = t.parent() ? t.parent()->TransformPoint(t.localPosition()) : t.localPosition();
        EXPECT_EQ(t.position(), at);
        ExpectNear(t.forward(), freshForward());
        ExpectNear(t.InverseTransformPoint(t.TransformPoint(q)), q);
        ExpectNear(WorldToLocal(t).Point(t.TransformPoint(q)), q);
    }
}

TEST_F(TransformTest, AWorldToLocalConversionGivesInverseTransformPointsNumbers)
{
    GameObject& grandchild = GameObject::Create("Grandchild", &child.transform());
    child.transform().SetLocalPosition({0.5f, -1.0f, 2.0f});
    grandchild.transform().SetLocalRotation(Quaternion::Euler(5.0f, 30.0f, -12.0f));
    // Built once and used for three points, with no move in between. The floats must equal
    // InverseTransformPoint's exactly, so the two cannot use different arithmetic, such as an
    // inverted matrix in one and steps per level in the other.
    const WorldToLocal frame(grandchild.transform());
    for (const Vector3 p : {Vector3(0, 0, 0), Vector3(12.5f, -3.0f, 7.25f), Vector3(-100.0f, 40.0f, 0.001f)}) {
        const Vector3 expected = grandchild.transform().InverseTransformPoint(p);
        const Vector3 actual = frame.Point(p);
        EXPECT_EQ(actual.x, expected.x);
        EXPECT_EQ(actual.y, expected.y);
        EXPECT_EQ(actual.z, expected.z);
    }
}

TEST_F(TransformTest, SettingPositionAndRotationAtOnceGivesTheBitsOfOneAfterTheOther)
{
    GameObject& apart = GameObject::Create("Apart", &child.transform());
    GameObject& together = GameObject::Create("Together", &child.transform());
    // Turned before either object is posed, so both convert the same world pose through the same
    // ancestors and differ just in the calls made.
    child.transform().SetLocalRotation(Quaternion::Euler(3, -40, 7));
    const Vector3 position(7.25f, -1.5f, 3.0f);
    const Quaternion rotation = Quaternion::Euler(12, 170, -5);
    apart.transform().SetPosition(position);
    apart.transform().SetRotation(rotation);
    together.transform().SetPositionAndRotation(position, rotation);
    // Local values are compared because they are what the setters work out from the world pose.
    // Bits are used so that even a zero of the other sign counts as a difference.
    EXPECT_TRUE(SameBits(together.transform().localPosition(), apart.transform().localPosition()));
    const Quaternion a = apart.transform().localRotation(), b = together.transform().localRotation();
    using Bits = std::array<std::uint32_t, 4>;
    EXPECT_EQ(std::bit_cast<Bits>(a), std::bit_cast<Bits>(b));
    EXPECT_TRUE(SameBits(together.transform().position(), apart.transform().position()));
}

TEST_F(TransformTest, APointConvertsIntoAChainOfAnyDepthOneLevelAfterTheOther)
{
    // Eleven levels (deeper than any kept chain), some moved, turned or scaled and some not.
    std::vector<Transform*> chain{&parent.transform(), &child.transform()};
    // Adds nine levels to the two of the fixture. Levels 5 and 7 keep the default pose, 6 is moved
    // and turned, 4 and 8 are moved and scaled, so steps of different kinds follow each other.
    for (int i = 2; i < 11; ++i) {
        Transform& t = GameObject::Create("Level", chain.back()).transform();
        if (i % 2 == 0) t.SetLocalPosition({0.5f * static_cast<float>(i), -1.0f, 0.25f});
        if (i % 3 == 0) t.SetLocalRotation(Quaternion::Euler(10.0f * static_cast<float>(i), 5.0f, -3.0f));
        if (i % 4 == 0) t.SetLocalScale({1.5f, 0.5f, 2.0f});
        chain.push_back(&t);
    }
    // Each level's own step is what a root with its local pose does to a point.
    std::vector<Transform*> alone;
    for (const Transform* t : chain) {
        // Has no parent, so its InverseTransformPoint does the step of a single level.
        Transform& root = GameObject::Create("Alone").transform();
        root.SetLocalPosition(t->localPosition());
        root.SetLocalRotation(t->localRotation());
        root.SetLocalScale(t->localScale());
        alone.push_back(&root);
    }
    for (const Vector3 p : {Vector3(0, 0, 0), Vector3(12.5f, -3.0f, 7.25f), Vector3(-100.0f, 40.0f, 0.001f)}) {
        for (std::size_t depth = 1; depth <= chain.size(); ++depth) {
            Vector3 expected = p;
            // Goes from the root downward: a world point first enters the root's space, then that
            // of the next level. Depth 1 checks the root alone and depth 11 the deepest level.
            // Since the bits must agree, the chain may not merge levels into one combined step
            // that rounds differently.
            for (std::size_t i = 0; i < depth; ++i) expected = alone[i]->InverseTransformPoint(expected);
            EXPECT_TRUE(SameBits(chain[depth - 1]->InverseTransformPoint(p), expected)) << depth;
        }
    }
}

// Euler angles are taken in when the rotation is first read: whichever reader comes first, and
// after angles set over angles already read, every reader sees the rotation the angles give.
TEST_F(TransformTest, EulerAnglesReadTheSameWhicheverReaderComesFirst)
{
    const Vector3 p(4.0f, -1.0f, 2.5f);
    const auto v = [](Vector3 a) { return std::vector<float>{a.x, a.y, a.z}; };
    const auto q = [](Quaternion a) { return std::vector<float>{a.x, a.y, a.z, a.w}; };
    using Reading = std::function<std::vector<float>(const Transform& turned, const Transform& below)>;
    // Results are flattened to floats, so one exact comparison serves rotations, vectors and
    // matrices alike. The second transform is a child of the turned one, for readers that reach
    // the new angles through a descendant.
    const std::vector<std::pair<const char*, Reading>> readers{
        {"local rotation", [&](const Transform& t, const Transform&) { return q(t.localRotation()); }},
        {"local Euler angles", [&](const Transform& t, const Transform&) { return v(t.localEulerAngles()); }},
        {"world rotation", [&](const Transform& t, const Transform&) { return q(t.rotation()); }},
        {"point out", [&](const Transform& t, const Transform&) { return v(t.TransformPoint(p)); }},
        {"point in", [&](const Transform& t, const Transform&) { return v(t.InverseTransformPoint(p)); }},
        {"kept frame", [&](const Transform& t, const Transform&) { return v(WorldToLocal(t).Point(p)); }},
        {"vector out", [&](const Transform& t, const Transform&) { return v(t.TransformVector(p)); }},
        {"vector in", [&](const Transform& t, const Transform&) { return v(t.InverseTransformVector(p)); }},
        {"matrix", [&](const Transform& t, const Transform&) {
             const Matrix4x4 m = t.localToWorldMatrix();
             return std::vector<float>(m.m.begin(), m.m.end());
         }},
        {"child's position", [&](const Transform&, const Transform& below) { return v(below.position()); }},
        {"child's point in", [&](const Transform&, const Transform& below) { return v(below.InverseTransformPoint(p)); }},
        {"child's forward", [&](const Transform&, const Transform& below) { return v(below.forward()); }},
    };
    const Vector3 first(30.0f, -45.0f, 10.0f), second(-5.0f, 120.0f, 0.0f);
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        // New objects for each reader, so nothing kept by an earlier reader can hide a missed
        // update. The late and early pairs have the same parent and the same offsets below.
        Transform& late = GameObject::Create("Late", &child.transform()).transform();
        Transform& lateBelow = GameObject::Create("Below", &late).transform();
        Transform& early = GameObject::Create("Early", &child.transform()).transform();
        Transform& earlyBelow = GameObject::Create("Below", &early).transform();
        // The offset must not be zero, or the child's position would not depend on the rotation
        // above it.
        lateBelow.SetLocalPosition({1, 2, 3});
        earlyBelow.SetLocalPosition({1, 2, 3});
        late.SetLocalEulerAngles(first);
        // Makes late keep values based on the first angles. The second angles are then set with no
        // read after them, so the reader under test is the first to meet them.
        read(late, lateBelow);
        late.SetLocalEulerAngles(second);
        early.SetLocalEulerAngles(second);
        // Takes the second angles in at once through a plain rotation read, which makes early the
        // reference: its reader finds the rotation already worked out.
        early.localRotation();
        EXPECT_EQ(read(late, lateBelow), read(early, earlyBelow));
    }
}
