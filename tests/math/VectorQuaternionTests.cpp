/*
 * Pins down the conventions of the vector, quaternion, matrix, bounds and rectangle types:
 * left-handed axes, angles in degrees, the order of Euler turns and which edges count as inside.
 * Rotations are mostly judged by where they send a vector, since q and -q have different
 * components but turn it alike. ExpectNear carries most of these checks, and the Euler round trips
 * pass it a wider tolerance for the error they gather.
 */
#include "platform/math/Math.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Compares each component by itself, so a failure names the axis. The tolerance is absolute and
// does not grow with the size of the values.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(Vector3, LeftHandedCrossAndSignedAngle)
{
    // x right, y up, z forward: up x forward = right.
    ExpectNear(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    // Turning from forward to right is a clockwise turn seen from above: positive about up.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-3f);
    // A zero vector has no direction; its angle is 0 and not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
}

TEST(Vector3, NormalizedKeepsTinyVectorsAtZero)
{
    // A length of 1e-6 counts as no direction, so a caller cannot rely on getting a unit vector
    // back.
    EXPECT_EQ(Vector3(1e-6f, 0.0f, 0.0f).normalized().sqrMagnitude(), 0.0f);
    EXPECT_NEAR(Vector3(3.0f, 0.0f, 4.0f).normalized().magnitude(), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Vector3(3.0f, 0.0f, 4.0f).magnitude(), 5.0f);
}

TEST(Vector3, ProjectionsAndMoveTowards)
{
    Vector3 v(2.0f, 3.0f, 4.0f);
    // The normal has length 5, which must not affect the result: only the part along it, y = 3, is
    // taken out.
    ExpectNear(Vector3::ProjectOnPlane(v, Vector3::up * 5.0f), {2.0f, 0.0f, 4.0f});
    ExpectNear(Vector3::Project(v, Vector3::up * 5.0f), {0.0f, 3.0f, 0.0f});
    // A zero normal describes no plane, so the vector comes back unchanged.
    ExpectNear(Vector3::ProjectOnPlane(v, Vector3::zero), v);
    ExpectNear(Vector3::MoveTowards(Vector3::zero, {10.0f, 0.0f, 0.0f}, 3.0f), {3.0f, 0.0f, 0.0f});
    // The step of 3 is longer than the distance of 1, so the move ends on the target and does not
    // pass it.
    ExpectNear(Vector3::MoveTowards(Vector3::zero, {1.0f, 0.0f, 0.0f}, 3.0f), {1.0f, 0.0f, 0.0f});
    ExpectNear(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f), Vector3::one);
    ExpectNear(Vector3::Scale(v, {2.0f, 0.0f, -1.0f}), {4.0f, 0.0f, -4.0f});
}

TEST(Quaternion, EulerAppliesZThenXThenY)
{
    Quaternion q = Quaternion::Euler(90.0f, 90.0f, 0.0f);
    // x 90 tips forward down, then y 90 turns the result about world up: still down.
    ExpectNear(q * Vector3::forward, Vector3::down);
    // x 90 leaves right alone, y 90 turns right to back.
    ExpectNear(q * Vector3::right, Vector3::back);

    Quaternion zx = Quaternion::Euler(90.0f, 0.0f, 90.0f);
    // z 90 turns right to up, then x 90 turns up to forward.
    ExpectNear(zx * Vector3::right, Vector3::forward);

    ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3::right, Vector3::up);
}

TEST(Quaternion, EulerAnglesRoundTripInZeroTo360)
{
    // No row has x from 90 to 270. At both ends y and z merge, and in between the same rotation
    // also has a triple outside that band: (100, 0, 0) equals (80, 180, 180). The angles could
    // then differ although the rotation is right.
    for (Vector3 e : {Vector3(10.0f, 20.0f, 30.0f), Vector3(350.0f, 200.0f, 5.0f), Vector3(45.0f, 0.0f, 270.0f),
                      Vector3(0.0f, 0.0f, 0.0f), Vector3(300.0f, 359.0f, 1.0f)}) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        ExpectNear(back, e, 2e-3f);
        ExpectNear(Quaternion::Euler(back) * Vector3(1.0f, 2.0f, 3.0f), Quaternion::Euler(e) * Vector3(1.0f, 2.0f, 3.0f),
                   1e-3f);
    }
    ExpectNear(Quaternion::Euler(-10.0f, 0.0f, 0.0f).eulerAngles(), {350.0f, 0.0f, 0.0f}, 2e-3f);
    // Straight down: the rotation survives even though y and z merge.
    Quaternion down = Quaternion::Euler(90.0f, 30.0f, 0.0f);
    ExpectNear(Quaternion::Euler(down.eulerAngles()) * Vector3(1.0f, 2.0f, 3.0f), down * Vector3(1.0f, 2.0f, 3.0f),
               2e-3f);
}

TEST(Quaternion, LookRotationFromToAndInverse)
{
    Vector3 dir = Vector3(1.0f, 1.0f, 0.0f).normalized();
    Quaternion look = Quaternion::LookRotation(dir);
    ExpectNear(look * Vector3::forward, dir);
    // Up stays in the vertical plane through dir.
    EXPECT_NEAR(Vector3::Dot(look * Vector3::right, Vector3::up), 0.0f, 1e-5f);
    ExpectNear(Quaternion::LookRotation(Vector3::back) * Vector3::forward, Vector3::back);
    // Looking straight up is parallel to world up, so the two have no cross product from which to
    // build a right axis.
    ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);

    Vector3 from(1.0f, 0.0f, 0.0f);
    // Length 2, yet the turned vector keeps its own length of 1: only the direction of the target
    // counts.
    Vector3 to(0.0f, 0.0f, -2.0f);
    ExpectNear(Quaternion::FromToRotation(from, to) * from, Vector3::back);
    // Opposite vectors have no single axis between them, as their cross product is zero. A half
    // turn about any axis perpendicular to up passes.
    ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down);

    Quaternion q = Quaternion::Euler(12.0f, 34.0f, 56.0f);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1.0f, 2.0f, 3.0f)), {1.0f, 2.0f, 3.0f});
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(40.0f, Vector3::up)), 40.0f, 1e-2f);
}

TEST(Quaternion, SlerpAndLerpTakeTheShortWay)
{
    // 10 and 350 lie 20 degrees apart through 0, so half way faces forward. The long way round
    // would face back, at 180.
    Quaternion a = Quaternion::Euler(0.0f, 10.0f, 0.0f);
    Quaternion b = Quaternion::Euler(0.0f, 350.0f, 0.0f);
    Quaternion half = Quaternion::Slerp(a, b, 0.5f);
    ExpectNear(half * Vector3::forward, Vector3::forward);
    ExpectNear(Quaternion::Lerp(a, b, 0.5f) * Vector3::forward, Vector3::forward);
    // t is clamped to 1, so the result stops at b.
    ExpectNear(Quaternion::Slerp(a, b, 1.5f) * Vector3::forward, b * Vector3::forward);
    ExpectNear(Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0.0f, 90.0f, 0.0f), 30.0f) *
                   Vector3::forward,
               Quaternion::Euler(0.0f, 30.0f, 0.0f) * Vector3::forward);
}

TEST(Matrix4x4, TrsInverseAndMultiplyPoint)
{
    Matrix4x4 m = Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f), {2.0f, 2.0f, 2.0f});
    // Scale, then rotation, then translation: (0, 0, 1) grows to (0, 0, 2), turns to (2, 0, 0) and
    // moves to (3, 2, 3).
    ExpectNear(m.MultiplyPoint({0.0f, 0.0f, 1.0f}), {3.0f, 2.0f, 3.0f});
    // A direction is scaled and turned but not moved.
    ExpectNear(m.MultiplyVector({0.0f, 0.0f, 1.0f}), {2.0f, 0.0f, 0.0f});
    ExpectNear(m.inverse().MultiplyPoint(m.MultiplyPoint({4.0f, -5.0f, 6.0f})), {4.0f, -5.0f, 6.0f});
    Matrix4x4 product = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    // The zero matrix has no inverse and gives zero back, not infinities or NaN.
    EXPECT_EQ(Matrix4x4::zero.inverse(), Matrix4x4::zero);
    // The scale alone sets the determinant, 2 * 2 * 2; turning and moving leave it as it is.
    EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);
}

TEST(BoundsAndRect, EncapsulateContainsOverlaps)
{
    // The second argument is the full size, so the box spans -0.5 to 0.5. Adding the point then
    // stretches only its max x, to 2.
    Bounds b(Vector3::zero, Vector3::one);
    b.Encapsulate(Vector3(2.0f, 0.0f, 0.0f));
    ExpectNear(b.min(), {-0.5f, -0.5f, -0.5f});
    ExpectNear(b.max(), {2.0f, 0.5f, 0.5f});
    EXPECT_TRUE(b.Contains({1.9f, 0.0f, 0.0f}));
    EXPECT_FALSE(b.Contains({2.1f, 0.0f, 0.0f}));

    Rect r(0.0f, 0.0f, 10.0f, 5.0f);
    // The lower edge is inside and the upper edge outside, so a point on the border of two
    // adjoining rects belongs to just one of them.
    EXPECT_TRUE(r.Contains({0.0f, 0.0f}));
    EXPECT_FALSE(r.Contains({10.0f, 2.0f}));
    EXPECT_TRUE(r.Overlaps(Rect(9.0f, 4.0f, 3.0f, 3.0f)));
    EXPECT_FALSE(r.Overlaps(Rect(10.0f, 0.0f, 3.0f, 3.0f)));
    EXPECT_EQ(r.center(), Vector2(5.0f, 2.5f));
}
