/*
 * A box kept as centre and half-size, with its corners computed on demand. Growing to take in a
 * point goes through the corners and back by SetMinMax; the tests compare corners and expect
 * extents that are not negative.
 */
#pragma once

#include "platform/math/Vector3.h"

namespace engine {

// An axis-aligned box from its centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 min, Vector3 max)
    {
        extents = (max - min) * 0.5f;
        // Uses the extents just set: min 1 and max 5 give extents 2, then centre 3.
        center = min + extents;
    }
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& other)
    {
        // Two opposite corners are enough, since the other six lie between them on each axis.
        Encapsulate(other.center - other.extents);
        Encapsulate(other.center + other.extents);
    }
    // The amount is added to the full size: 2 moves each face out by 1.
    void Expand(float amount) { extents += Vector3::one * (amount * 0.5f); }
    void Expand(Vector3 amount) { extents += amount * 0.5f; }

    bool Contains(Vector3 p) const
    {
        Vector3 lo = min();
        Vector3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& other) const
    {
        Vector3 a0 = min(), a1 = max(), b0 = other.min(), b1 = other.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // A point inside is its own closest point, so SqrDistance gives 0 there.
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

} // namespace engine
