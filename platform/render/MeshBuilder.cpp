/*
 * Builds meshes by gathering vertices and indices in a Parts, then moving them into a Mesh with
 * Build. Box, Cylinder, Quad and FlatPolygon give their own normals and let Facing choose the
 * winding. Extrude and StripBetween wind their triangles in a fixed order and have the normals
 * recalculated from them, so there the order of the points decides which side is the front. Ribbon
 * and Wall are Extrude with a ready-made profile.
 */
#include "platform/render/MeshBuilder.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace render::meshes {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Collects vertices and triangles; a triangle given with the side it should face is wound
// clockwise as seen from that side.
struct Parts {
    // The four vertex arrays grow together in Add, so one index addresses the same vertex in each
    // of them.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;

    std::uint32_t Add(Vector3 position, Vector3 normal, Vector2 texcoord, Color color)
    {
        vertices.push_back(position);
        normals.push_back(normal);
        uv.push_back(texcoord);
        colors.push_back(color);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        triangles.insert(triangles.end(), {a, b, c});
    }

    // The cross product points to the side from which a, b, c run clockwise. If that is away from
    // front, swapping two corners turns the triangle over. Only the sign of the dot product
    // counts, so front need not be unit length.
    void Facing(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 front)
    {
        Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (Vector3::Dot(face, front) < 0.0f) std::swap(b, c);
        Triangle(a, b, c);
    }

    // Moves the arrays out, so a Parts is good for one Build. With smoothNormals the normals
    // passed to Add are dropped and computed from the triangles instead, which is why the vertices
    // and triangles must be set first.
    Mesh Build(std::string name, bool smoothNormals = false)
    {
        Mesh mesh(std::move(name));
        mesh.SetVertices(std::move(vertices));
        mesh.SetUV(std::move(uv));
        mesh.SetColors(std::move(colors));
        mesh.SetTriangles(std::move(triangles));
        if (smoothNormals) {
            mesh.RecalculateNormals();
        } else {
            mesh.SetNormals(std::move(normals));
        }
        return mesh;
    }
};

Vector3 AxisVector(Axis axis)
{
    switch (axis) {
    case Axis::X: return Vector3::right;
    case Axis::Z: return Vector3::forward;
    case Axis::Y: break;
    }
    return Vector3::up;
}

// Direction of travel at point i: the mean of the segments either side, skipping repeated points.
Vector3 Tangent(std::span<const Vector3> path, std::size_t i, bool closed)
{
    const std::size_t n = path.size();
    Vector3 in, out;
    if (i > 0) {
        in = (path[i] - path[i - 1]).normalized();
    } else if (closed) {
        in = (path[0] - path[n - 1]).normalized();
    }
    if (i + 1 < n) {
        out = (path[i + 1] - path[i]).normalized();
    } else if (closed) {
        out = (path[0] - path[i]).normalized();
    }
    // The segment directions are normalised before being added, so a long segment does not
    // outweigh a short one at a corner.
    Vector3 t = (in + out).normalized();
    // On an exact reversal the two directions cancel out; the outgoing one is used then, or the
    // incoming one if there is none.
    if (t == Vector3::zero) t = out != Vector3::zero ? out : in;
    return t;
}

struct PathFrame {
    Vector3 right;
    Vector3 up;
};

// Builds sideways and up axes square to the direction of travel. upHint only has to lean the right
// way: up is recomputed from forward and right, so on a slope it tilts with the path.
PathFrame FrameAt(Vector3 forward, Vector3 upHint)
{
    Vector3 right = Vector3::Cross(upHint, forward).normalized();
    // The cross product vanishes when the path runs straight along upHint or has no direction; a
    // fixed right axis keeps the profile from collapsing to a line.
    if (right == Vector3::zero) right = Vector3::right;
    if (forward == Vector3::zero) return {right, upHint};
    return {right, Vector3::Cross(forward, right).normalized()};
}

} // namespace

Mesh Box(Vector3 size, Color color)
{
    Parts parts;
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[a] * sign;
            // The next two axes in cyclic order span the face: for x they are y and z, for y they
            // are z and x.
            Vector3 u = axes[(a + 1) % 3];
            Vector3 v = axes[(a + 2) % 3];
            // Scaling by the half size picks out one component. For size (2, 4, 6) the +x face has
            // centre (1, 0, 0), du (0, 2, 0) and dv (0, 0, 3).
            Vector3 centre = Vector3::Scale(n, h);
            Vector3 du = Vector3::Scale(u, h);
            Vector3 dv = Vector3::Scale(v, h);
            std::uint32_t i0 = parts.Add(centre - du - dv, n, {0, 0}, color);
            std::uint32_t i1 = parts.Add(centre + du - dv, n, {1, 0}, color);
            std::uint32_t i2 = parts.Add(centre + du + dv, n, {1, 1}, color);
            std::uint32_t i3 = parts.Add(centre - du + dv, n, {0, 1}, color);
            parts.Facing(i0, i1, i2, n);
            parts.Facing(i0, i2, i3, n);
        }
    }
    return parts.Build("Box");
}

Mesh Cylinder(float radius, float length, int segments, Color color, Axis axis)
{
    // Fewer than three sides would enclose no volume.
    segments = std::max(segments, 3);
    Parts parts;
    const Vector3 along = AxisVector(axis);
    // Any axis other than along would do for u; v then completes a perpendicular pair, and radial
    // walks the circle in their plane.
    const Vector3 u = AxisVector(axis == Axis::X ? Axis::Y : (axis == Axis::Y ? Axis::Z : Axis::X));
    const Vector3 v = Vector3::Cross(along, u);
    const float half = length * 0.5f;
    auto radial = [&](int k) {
        float angle = engine::Mathf::PI * 2.0f * static_cast<float>(k) / static_cast<float>(segments);
        return u * std::cos(angle) + v * std::sin(angle);
    };

    // Side: one ring of vertices at each end, with radial normals.
    std::vector<std::uint32_t> bottom, top;
    // One more vertex than there are segments: the last repeats the first position but has s = 1,
    // so the texture runs up to the seam instead of back across the final segment.
    for (int k = 0; k <= segments; ++k) {
        Vector3 r = radial(k % segments);
        float s = static_cast<float>(k) / static_cast<float>(segments);
        bottom.push_back(parts.Add(r * radius - along * half, r, {s, 0}, color));
        top.push_back(parts.Add(r * radius + along * half, r, {s, 1}, color));
    }
    for (int k = 0; k < segments; ++k) {
        // The sum points through the middle of the segment. With at least three segments
        // neighbouring radials are never opposite, so it cannot cancel to zero.
        Vector3 out = radial(k) + radial(k + 1);
        parts.Facing(bottom[k], bottom[k + 1], top[k + 1], out);
        parts.Facing(bottom[k], top[k + 1], top[k], out);
    }
    // Caps, fanned from their centres.
    for (float sign : {-1.0f, 1.0f}) {
        Vector3 n = along * sign;
        std::uint32_t centre = parts.Add(n * half, n, {0.5f, 0.5f}, color);
        std::vector<std::uint32_t> ring;
        // The caps get their own rim vertices because their normals point along the axis, which
        // keeps the rim a hard edge.
        for (int k = 0; k < segments; ++k) {
            Vector3 r = radial(k);
            // Maps the rim to a circle in the texture: the direction u lands at (1, 0.5) and v at
            // (0.5, 1).
            ring.push_back(parts.Add(r * radius + n * half, n, {0.5f + 0.5f * Vector3::Dot(r, u), 0.5f + 0.5f * Vector3::Dot(r, v)}, color));
        }
        for (int k = 0; k < segments; ++k) parts.Facing(centre, ring[k], ring[(k + 1) % segments], n);
    }
    return parts.Build("Cylinder");
}

Mesh Quad(Vector2 size, Color color)
{
    Parts parts;
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    std::uint32_t i0 = parts.Add({-hx, 0, -hz}, Vector3::up, {0, 0}, color);
    std::uint32_t i1 = parts.Add({hx, 0, -hz}, Vector3::up, {1, 0}, color);
    std::uint32_t i2 = parts.Add({hx, 0, hz}, Vector3::up, {1, 1}, color);
    std::uint32_t i3 = parts.Add({-hx, 0, hz}, Vector3::up, {0, 1}, color);
    parts.Facing(i0, i1, i2, Vector3::up);
    parts.Facing(i0, i2, i3, Vector3::up);
    return parts.Build("Quad");
}

Mesh FlatPolygon(std::span<const Vector3> outline, Color color)
{
    Parts parts;
    // Too few points for an area give an empty mesh, and the division by the point count below
    // never sees zero.
    if (outline.size() < 3) return parts.Build("Polygon");
    Vector3 centroid;
    for (const Vector3& p : outline) centroid += p;
    centroid /= static_cast<float>(outline.size());
    std::uint32_t centre = parts.Add(centroid, Vector3::up, {0.5f, 0.5f}, color);
    std::vector<std::uint32_t> ring;
    for (const Vector3& p : outline) ring.push_back(parts.Add(p, Vector3::up, {p.x, p.z}, color));
    for (std::size_t k = 0; k < ring.size(); ++k) {
        // The modulo joins the last outline point to the first, and Facing turns each triangle
        // upward whichever way the outline runs.
        parts.Facing(centre, ring[k], ring[(k + 1) % ring.size()], Vector3::up);
    }
    return parts.Build("Polygon");
}

Mesh Extrude(std::span<const Vector3> path, std::span<const Vector2> profile, const ExtrudeOptions& options)
{
    Parts parts;
    // A sweep needs at least one path segment and one profile edge; otherwise the mesh is empty.
    if (path.size() < 2 || profile.size() < 2) return parts.Build("Extrusion");
    const std::size_t n = path.size();
    // A closed path of four points gets five rings. The fifth sits on point 0 again but carries
    // the full length in u, so the texture does not run backwards over the closing segment.
    const std::size_t rings = options.closed ? n + 1 : n;
    // Zero or a negative value falls back to 1, which keeps the division for u valid.
    const float metres = options.uvMetresPerRepeat > 0.0f ? options.uvMetresPerRepeat : 1.0f;

    // Each profile edge is its own band, so corners of the profile stay sharp.
    for (std::size_t e = 0; e + 1 < profile.size(); ++e) {
        std::vector<std::uint32_t> a, b;
        float along = 0.0f;
        for (std::size_t r = 0; r < rings; ++r) {
            std::size_t i = r % n;
            // Measured along the path points themselves, so every band has the same u at a given
            // ring, whatever its sideways offset.
            if (r > 0) along += Vector3::Distance(path[i], path[(r - 1) % n]);
            // A list of ups shorter than the path is accepted; points beyond its end use world up.
            Vector3 upHint = i < options.ups.size() ? options.ups[i] : Vector3::up;
            PathFrame frame = FrameAt(Tangent(path, i, options.closed), upHint);
            auto place = [&](Vector2 q) { return path[i] + frame.right * q.x + frame.up * q.y; };
            float u = along / metres;
            a.push_back(parts.Add(place(profile[e]), frame.up, {u, 0.0f}, options.color));
            // v runs from 0 to 1 across each band, so every profile edge shows the full height of
            // the texture.
            b.push_back(parts.Add(place(profile[e + 1]), frame.up, {u, 1.0f}, options.color));
        }
        for (std::size_t r = 0; r + 1 < rings; ++r) {
            // With a on the left, b on the right and the path running forward, this order faces
            // up. Reversing the profile would turn every face over.
            parts.Triangle(a[r], a[r + 1], b[r]);
            parts.Triangle(a[r + 1], b[r + 1], b[r]);
        }
    }
    return parts.Build("Extrusion", true);
}

Mesh Ribbon(std::span<const Vector3> path, float width, const ExtrudeOptions& options)
{
    // Listed left to right, which makes the single band face up.
    const Vector2 profile[] = {{-width * 0.5f, 0.0f}, {width * 0.5f, 0.0f}};
    Mesh mesh = Extrude(path, profile, options);
    mesh.SetName("Ribbon");
    return mesh;
}

Mesh Wall(std::span<const Vector3> path, float height, float thickness, const ExtrudeOptions& options)
{
    const float h = thickness * 0.5f;
    // Three edges from four points: left side, top, right side. Nothing joins the last point to
    // the first, so the underside stays open, as do the ends of an open path.
    const Vector2 profile[] = {{-h, 0.0f}, {-h, height}, {h, height}, {h, 0.0f}};
    Mesh mesh = Extrude(path, profile, options);
    mesh.SetName("Wall");
    return mesh;
}

Mesh StripBetween(std::span<const Vector3> left, std::span<const Vector3> right, bool closed, Color color)
{
    Parts parts;
    // If the lines differ in length, the extra points of the longer one are ignored.
    const std::size_t n = std::min(left.size(), right.size());
    if (n < 2) return parts.Build("Strip");
    const std::size_t rings = closed ? n + 1 : n;
    std::vector<std::uint32_t> l, r;
    float along = 0.0f;
    for (std::size_t k = 0; k < rings; ++k) {
        std::size_t i = k % n;
        // Distance is taken on the left line alone and given to both sides, so the texture's rows
        // run straight across the strip.
        if (k > 0) along += Vector3::Distance(left[i], left[(k - 1) % n]);
        l.push_back(parts.Add(left[i], Vector3::up, {0.0f, along}, color));
        r.push_back(parts.Add(right[i], Vector3::up, {1.0f, along}, color));
    }
    for (std::size_t k = 0; k + 1 < rings; ++k) {
        // The same winding as in Extrude; exchanging left and right would make the strip face
        // down.
        parts.Triangle(l[k], l[k + 1], r[k]);
        parts.Triangle(l[k + 1], r[k + 1], r[k]);
    }
    return parts.Build("Strip", true);
}

} // namespace render::meshes
