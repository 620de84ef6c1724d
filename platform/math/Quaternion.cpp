/*
 * Builds, converts and blends rotations held as quaternions. Most constructors lead to AngleAxis:
 * Euler multiplies up to three of its turns and FromToRotation feeds it a cross product, while
 * LookRotation builds a basis and converts that. The blends treat q and -q as the same rotation,
 * take the shorter arc between their inputs and normalise the result. Angles go in and out in
 * degrees and become radians only around the trigonometric calls.
 */
#include "platform/math/Quaternion.h"

namespace engine {

namespace {

// Brings an angle into [0, 360), so -10 becomes 350. The second test covers rounding: a tiny
// negative angle plus 360 is exactly 360 in float.
float WrapDegrees(float angle)
{
    angle = Mathf::Repeat(angle, 360.0f);
    return angle >= 360.0f ? 0.0f : angle;
}

// From an orthonormal basis (the columns of a rotation matrix).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward)
{
    float m00 = right.x, m01 = up.x, m02 = forward.x;
    float m10 = right.y, m11 = up.y, m12 = forward.y;
    float m20 = right.z, m21 = up.z, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times the component it solves first, so the branch is picked
    // to keep s well away from zero. The identity has trace 3, giving s = 4 and w = 1. A half turn
    // about y has the diagonal (-1, 1, -1) and trace -1, so the y branch runs with s = 4 and y =
    // 1.
    if (trace > 0.0f) {
        float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

Vector3 AnyPerpendicular(Vector3 v)
{
    Vector3 axis = Vector3::Cross(Vector3::right, v);
    // For a unit v the squared length is the squared sine of its angle to the x axis, so a tiny
    // value means v lies along x and the y axis must serve instead.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, v);
    return axis.normalized();
}

} // namespace

Quaternion Quaternion::Euler(float x, float y, float z)
{
    // z first, then x, then y: the rightmost factor acts first. A zero angle is the identity,
    // and most turns (a wheel's spin and steer, a heading) leave at least one axis out.
    const Quaternion turnY = y == 0.0f ? identity : AngleAxis(y, Vector3::up);
    const Quaternion turnX = x == 0.0f ? identity : AngleAxis(x, Vector3::right);
    const Quaternion turnXY = x == 0.0f ? turnY : (y == 0.0f ? turnX : turnY * turnX);
    return z == 0.0f ? turnXY : turnXY * AngleAxis(z, Vector3::forward);
}

// In this order m12 is -sin x, while the y and z pairs share a factor cos x that Atan2 cancels.
// Asin limits x to -90..90 before wrapping, so the angles may differ from those given to Euler yet
// mean the same rotation: (100, 0, 0) comes back as about (80, 180, 180).
Vector3 Quaternion::eulerAngles() const
{
    Quaternion q = Normalize(*this);
    // Rotation matrix elements of R = Ry * Rx * Rz.
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = Mathf::Asin(sinX);
    float ey;
    float ez;
    // Near 90 degrees of x, cos x vanishes and both Atan2 pairs below shrink to noise. The limit
    // lies at about 89.7 degrees.
    if (Mathf::Abs(sinX) < 0.99999f) {
        ey = Mathf::Atan2(m02, m22);
        ez = Mathf::Atan2(m10, m11);
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        ey = Mathf::Atan2(-m20, m00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    Vector3 n = axis.normalized();
    // An axis too short to normalise has no direction, so there is no turn. Otherwise 90 degrees
    // about y gives about (0, 0.707, 0, 0.707).
    if (n.sqrMagnitude() == 0.0f) return identity;
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = Mathf::Sin(half);
    return {n.x * s, n.y * s, n.z * s, Mathf::Cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const
{
    Quaternion q = Normalize(*this);
    // Making w non-negative picks the turn of at most 180 degrees: 270 about up is reported as 90
    // about down.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    angle = 2.0f * Mathf::Acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    axis = s > 1e-6f ? Vector3(q.x / s, q.y / s, q.z / s) : Vector3::right;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity;
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) {
        // up parallel to forward: any roll will do; keep the turn about the shortest axis.
        return FromToRotation(Vector3::forward, f);
    }
    // Recomputed from f and r, so the basis is orthonormal even when the given up is not
    // perpendicular to forward.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
    float dot = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    if (dot > 0.999999f) return identity;
    // Opposite vectors have a zero cross product, so the half turn needs an axis from elsewhere.
    if (dot < -0.999999f) return AngleAxis(180.0f, AnyPerpendicular(a));
    return AngleAxis(Mathf::Acos(dot) * Mathf::Rad2Deg, Vector3::Cross(a, b));
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // The dot product of unit quaternions is the cosine of half the angle, hence the doubling
    // below. Anything under about 0.16 degrees reads as 0.
    float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return dot > 0.999999f ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    float dot = Dot(a, b);
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // Close inputs make sin(theta) nearly zero, and the weights below divide by it; over so short
    // an arc the linear blend is practically the same.
    if (dot > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = Mathf::Acos(Mathf::Min(dot, 1.0f));
    float s = Mathf::Sin(theta);
    float wa = Mathf::Sin((1.0f - t) * theta) / s;
    float wb = Mathf::Sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t)
{
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on the target. Otherwise 30 degrees allowed out of
    // 90 gives t = 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

} // namespace engine
