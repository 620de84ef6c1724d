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
    vertices_.reserve(mesh.vertices.size());
    for (const btVector3& v : mesh.vertices) {
        vertices_.push_back(v * scale);
    }
    const int vertexCount = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const int a = mesh.indices[i];
        const int b = mesh.indices[i + 1];
        const int c = mesh.indices[i + 2];
        const bool valid = a >= 0 && b >= 0 && c >= 0 && a < vertexCount && b < vertexCount && c < vertexCount;
        // Keep the triangle's place, so that indices match the mesh's own numbering.
        indices_.insert(indices_.end(), {valid ? a : -1, b, c});
    }
    if (vertices_.empty()) {
        return;
    }
    btVector3 max = vertices_.front();
    min_ = vertices_.front();
    for (const btVector3& v : vertices_) {
        min_.setMin(v);
        max.setMax(v);
    }
    const float width = std::max(max.x() - min_.x(), 1e-3f);
    const float depth = std::max(max.z() - min_.z(), 1e-3f);
    const float triangles = std::max(1.0f, static_cast<float>(indices_.size() / 3));
    // About one triangle's footprint per cell, never so many cells that the table outgrows the mesh.
    cell_ = std::max({0.2f * std::sqrt(width * depth / triangles), width / kMaxCellsPerSide, depth / kMaxCellsPerSide, 0.25f});
    columns_ = std::max(1, static_cast<int>(std::ceil(width / cell_)));
    rows_ = std::max(1, static_cast<int>(std::ceil(depth / cell_)));

    std::vector<int> counts(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
    const auto forEachCell = [this](int t, auto&& visit) {
        const std::size_t base = static_cast<std::size_t>(t) * 3;
        if (indices_[base] < 0) return;
        btVector3 lo = vertices_[static_cast<std::size_t>(indices_[base])];
        btVector3 hi = lo;
        for (std::size_t k = 1; k < 3; ++k) {
            lo.setMin(vertices_[static_cast<std::size_t>(indices_[base + k])]);
            hi.setMax(vertices_[static_cast<std::size_t>(indices_[base + k])]);
        }
        const CellRange r = CellsOf(lo, hi);
        for (int z = r.z0; z <= r.z1; ++z) {
            for (int x = r.x0; x <= r.x1; ++x) visit(z * columns_ + x);
        }
    };
    const int triangleCount = static_cast<int>(indices_.size() / 3);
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
    const auto column = [this](float x) {
        return std::clamp(static_cast<int>(std::floor((x - min_.x()) / cell_)), 0, columns_ - 1);
    };
    const auto row = [this](float z) {
        return std::clamp(static_cast<int>(std::floor((z - min_.z()) / cell_)), 0, rows_ - 1);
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
                const std::size_t base = static_cast<std::size_t>(t) * 3;
                const btVector3& a = vertices_[static_cast<std::size_t>(indices_[base])];
                const btVector3& b = vertices_[static_cast<std::size_t>(indices_[base + 1])];
                const btVector3& c = vertices_[static_cast<std::size_t>(indices_[base + 2])];
                btVector3 normal = (b - a).cross(c - a);
                const float startSide = normal.dot(from - a);
                const float endSide = normal.dot(to - a);
                // Both ends on one side (or on the plane): the ray does not cross it.
                if (startSide * endSide >= 0.0f) continue;
                const float fraction = startSide / (startSide - endSide);
                if (!(fraction < nearest)) continue;
                const btVector3 point = from.lerp(to, fraction);
                // A little slack, in proportion to the triangle's size, so that a ray along a
                // shared edge hits one of the two triangles rather than slipping between them.
                const float slack = -0.0001f * normal.length2();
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
