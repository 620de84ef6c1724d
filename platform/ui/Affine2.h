#pragma once

// A 2D affine map, x' = a x + c y + tx, y' = b x + d y + ty: the place of a widget's rectangle
// on the screen (rotation, scale and translation up its chain of parents).

#include "platform/math/Vector2.h"

#include <cmath>
#include <optional>

namespace ui {

struct Affine2 {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine2 Translate(engine::Vector2 t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    static Affine2 Scale(engine::Vector2 s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f}; }
    // Counter-clockwise, in degrees (y up).
    static Affine2 Rotate(float degrees)
    {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0.0f, 0.0f};
    }

    engine::Vector2 Apply(engine::Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    engine::Vector2 ApplyVector(engine::Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // this after r: (this * r)(p) = this(r(p)).
    Affine2 operator*(const Affine2& r) const
    {
        return {a * r.a + c * r.b, b * r.a + d * r.b, a * r.c + c * r.d, b * r.c + d * r.d,
                a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
    }

    float Determinant() const { return a * d - b * c; }
    // None when the map squashes everything onto a line (a zero scale).
    std::optional<Affine2> Inverse() const
    {
        const float det = Determinant();
        if (std::abs(det) < 1e-12f) return std::nullopt;
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // The mean scale (the square root of the area factor) and the turn of the x axis.
    float UniformScale() const { return std::sqrt(std::abs(Determinant())); }
    float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
    // No turn, no mirror and the same scale on both axes: a picture can be drawn pixel-aligned.
    bool IsAxisAlignedUniform() const
    {
        return std::abs(b) < 1e-5f && std::abs(c) < 1e-5f && a > 0.0f && std::abs(a - d) < 1e-4f * std::abs(a);
    }
};

} // namespace ui
