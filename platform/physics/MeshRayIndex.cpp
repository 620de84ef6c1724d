#include "platform/physics/MeshRayIndex.h"

#include "platform/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

namespace physics {

namespace {

// A ray over more cells than this goes to the tree, which prunes long rays better.
constexpr int kMaxCellsPerRay = 9;
constexpr int kMaxCellsPerSide = 1024;

} // namespace

MeshRayIndex::MeshRayIndex(const TriangleMesh& mesh, const btVector3& scale)
{
    std::vector<btVector3> vertices;
    vertices.reserve(mesh.vertices.size());
    for (const btVector3& v : mesh.vertices) {
        vertices.push_back(v * scale);
    }
    const int vertexCount = static_cast<int>(vertices.size());
    // Whether the triangle's corners are all in the mesh; a broken triangle keeps its place, so
    // that indices match the mesh's own numbering, and sits in no cell.
    std::vector<bool> valid;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const int a = mesh.indices[i];
        const int b = mesh.indices[i + 1];
        const int c = mesh.indices[i + 2];
        const bool whole = a >= 0 && b >= 0 && c >= 0 && a < vertexCount && b < vertexCount && c < vertexCount;
        valid.push_back(whole);
        Triangle& t = triangles_.emplace_back();
        if (!whole) continue;
        t.a = vertices[static_cast<std::size_t>(a)];
        t.b = vertices[static_cast<std::size_t>(b)];
        t.c = vertices[static_cast<std::size_t>(c)];
        t.normal = (t.b - t.a).cross(t.c - t.a);
        // A little slack, in proportion to the triangle's size, so that a ray along a shared
        // edge hits one of the two triangles rather than slipping between them.
        t.slack = -0.0001f * t.normal.length2();
    }
    if (vertices.empty()) {
        return;
    }
    btVector3 max = vertices.front();
    min_ = vertices.front();
    for (const btVector3& v : vertices) {
        min_.setMin(v);
        max.setMax(v);
    }
    const float width = std::max(max.x() - min_.x(), 1e-3f);
    const float depth = std::max(max.z() - min_.z(), 1e-3f);
    const float triangles = std::max(1.0f, static_cast<float>(triangles_.size()));
    // About one triangle's footprint per cell, never so many cells that the table outgrows the mesh.
    cell_ = std::max({0.2f * std::sqrt(width * depth / triangles), width / kMaxCellsPerSide, depth / kMaxCellsPerSide, 0.25f});
    columns_ = std::max(1, static_cast<int>(std::ceil(width / cell_)));
    rows_ = std::max(1, static_cast<int>(std::ceil(depth / cell_)));

    std::vector<int> counts(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
    const auto forEachCell = [&](int index, auto&& visit) {
        if (!valid[static_cast<std::size_t>(index)]) return;
        const Triangle& t = triangles_[static_cast<std::size_t>(index)];
        btVector3 lo = t.a;
        btVector3 hi = lo;
        for (const btVector3& v : {t.b, t.c}) {
            lo.setMin(v);
            hi.setMax(v);
        }
        const CellRange r = CellsOf(lo, hi);
        for (int z = r.z0; z <= r.z1; ++z) {
            for (int x = r.x0; x <= r.x1; ++x) visit(z * columns_ + x);
        }
    };
    const int triangleCount = static_cast<int>(triangles_.size());
    for (int t = 0; t < triangleCount; ++t) {
        forEachCell(t, [&counts](int c) { ++counts[static_cast<std::size_t>(c) + 1]; });
    }
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    cellStart_ = counts;
    cellTriangles_.resize(static_cast<std::size_t>(counts.back()));
    for (int t = 0; t < triangleCount; ++t) {
        forEachCell(t, [&](int c) { cellTriangles_[static_cast<std::size_t>(counts[static_cast<std::size_t>(c)]++)] = t; });
    }
}

MeshRayIndex::CellRange MeshRayIndex::CellsOf(const btVector3& min, const btVector3& max) const
{
    // Truncating instead of rounding down changes only cells below 0, which clamp to 0 either way.
    const auto column = [this](float x) {
        return std::clamp(static_cast<int>((x - min_.x()) / cell_), 0, columns_ - 1);
    };
    const auto row = [this](float z) {
        return std::clamp(static_cast<int>((z - min_.z()) / cell_), 0, rows_ - 1);
    };
    return {column(min.x()), column(max.x()), row(min.z()), row(max.z())};
}

bool MeshRayIndex::Covers(const btVector3& from, const btVector3& to) const
{
    if (columns_ == 0) return false;
    const float spanX = std::fabs(to.x() - from.x()) / cell_ + 1.0f;
    const float spanZ = std::fabs(to.z() - from.z()) / cell_ + 1.0f;
    return std::isfinite(spanX * spanZ) && spanX * spanZ <= static_cast<float>(kMaxCellsPerRay) / 2.0f;
}

std::optional<MeshRayIndex::Hit> MeshRayIndex::Raycast(const btVector3& from, const btVector3& to, float maxFraction) const
{
    if (columns_ == 0) return std::nullopt;
    btVector3 lo = from;
    btVector3 hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // Nothing outside the mesh's own bounds can be hit; a clamped range would test edge cells.
    if (hi.x() < min_.x() || hi.z() < min_.z() || lo.x() > min_.x() + cell_ * columns_ || lo.z() > min_.z() + cell_ * rows_) {
        return std::nullopt;
    }
    const CellRange r = CellsOf(lo, hi);
    std::optional<Hit> best;
    float nearest = maxFraction;
    for (int z = r.z0; z <= r.z1; ++z) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const std::size_t cell = static_cast<std::size_t>(z * columns_ + x);
            for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const int t = cellTriangles_[static_cast<std::size_t>(k)];
                const Triangle& triangle = triangles_[static_cast<std::size_t>(t)];
                const btVector3& a = triangle.a;
                const btVector3& b = triangle.b;
                const btVector3& c = triangle.c;
                btVector3 normal = triangle.normal;
                const float startSide = normal.dot(from - a);
                const float endSide = normal.dot(to - a);
                // Both ends on one side (or on the plane): the ray does not cross it.
                if (startSide * endSide >= 0.0f) continue;
                const float fraction = startSide / (startSide - endSide);
                if (!(fraction < nearest)) continue;
                const btVector3 point = from.lerp(to, fraction);
                const float slack = triangle.slack;
                if ((a - point).cross(b - point).dot(normal) < slack) continue;
                if ((b - point).cross(c - point).dot(normal) < slack) continue;
                if ((c - point).cross(a - point).dot(normal) < slack) continue;
                normal.normalize();
                nearest = fraction;
                best = Hit{fraction, startSide > 0.0f ? normal : -normal, t};
            }
        }
    }
    return best;
}

} // namespace physics
