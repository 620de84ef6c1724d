/*
 * A three-component value type with the products, projections and angles that rotations are built
 * on. Dot and Cross carry the geometry: the projections and Reflect scale a normal by a dot
 * product, and SignedAngle takes its sign from a cross product. Degenerate input is answered with
 * a fixed result, such as a zero vector or zero degrees, so callers can test for it.
 */
#pragma once

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace engine {

// Left-handed: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // z keeps its member default of 0.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
    // Widening from 2D is implicit as in the engine; narrowing is explicit (Vector2(Vector3)).
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}
    explicit constexpr operator Vector2() const { return {x, y}; }

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    // Index 0 is x, 1 is y and every other index is z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // Vectors shorter than 1e-5 normalise to zero.
    Vector3 normalized() const
    {
        float m = magnitude();
        // The fallback is exactly zero, and callers rely on that: Quaternion::AngleAxis and
        // LookRotation compare the squared length of the result with 0 to detect a missing
        // direction.
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = normalized(); }
    void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    Vector3& operator*=(float d) { return *this = *this * d; }
    Vector3& operator/=(float d) { return *this = *this / d; }
    // Equal within the engine's tolerance (squared distance below 1e-10).
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, and zero when they are parallel. Order matters: up x forward
    // gives right, and swapping the two gives left.
    static Vector3 Cross(Vector3 a, Vector3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Magnitude(Vector3 v) { return v.magnitude(); }
    static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
    static Vector3 Normalize(Vector3 v) { return v.normalized(); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Works on each component separately, so the result may be neither input: (1, 5, 0) and (3, 2,
    // 4) give (1, 2, 0), the low corner of the box around them.
    static Vector3 Min(Vector3 a, Vector3 b)
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b)
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength)
    {
        float sqr = v.sqrMagnitude();
        // Only a vector that is too long reaches the division, so its length cannot be zero there.
        if (sqr > maxLength * maxLength) return v / Mathf::Sqrt(sqr) * maxLength;
        return v;
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
    {
        Vector3 to = target - current;
        float sqr = to.sqrMagnitude();
        // Within one step the target itself is returned, so repeated calls settle on it and do not
        // swing around it. From the origin to (0, 0, 10) with a step of 3, 100 > 9 and the result
        // is (0, 0, 3).
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
        return current + to / Mathf::Sqrt(sqr) * maxDistanceDelta;
    }
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) gives 6 / 4 = 1.5 and so (3, 0, 0).
    static Vector3 Project(Vector3 v, Vector3 onNormal)
    {
        float sqr = Dot(onNormal, onNormal);
        if (sqr < Mathf::Epsilon) return zero;
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    // Removes the part along the normal and keeps the rest: (3, 4, 0) with normal up leaves (3, 0,
    // 0). A normal too short to define a plane leaves v unchanged.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal)
    {
        float sqr = Dot(planeNormal, planeNormal);
        if (sqr < Mathf::Epsilon) return v;
        return v - planeNormal * (Dot(v, planeNormal) / sqr);
    }
    // The normal must have unit length, since nothing here divides by it as Project does. (1, -1,
    // 0) against up has the dot product -1 and becomes (1, 1, 0).
    static Vector3 Reflect(Vector3 direction, Vector3 normal)
    {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    // Unsigned angle in degrees, 0..180.
    static float Angle(Vector3 from, Vector3 to)
    {
        float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // A zero vector has no direction, so the angle counts as 0.
        if (denominator < 1e-15f) return 0.0f;
        // Rounding can carry the cosine of parallel vectors just past 1, where Acos would give
        // NaN.
        return Mathf::Acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle from -> to, signed by the side of axis the rotation turns about (clockwise seen
    // from above is positive about up, as in a left-handed frame).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
    {
        // The axis decides only the sign; the angle is not measured in the plane around it.
        // Forward to right has a cross product along up, so about up it is +90.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
};

// Defined here, where the type is complete. Quaternion::Euler turns about up, right and forward.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

} // namespace engine
