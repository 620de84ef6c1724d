#pragma once

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Triangle geometry kept on the CPU. A renderer uploads it once and again only after it
// changes (each setter bumps the revision). Triangles are clockwise seen from the front,
// as the engine's left-handed convention has it.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<engine::Vector3>& vertices() const { return vertices_; }
    const std::vector<engine::Vector3>& normals() const { return normals_; }
    // Per-vertex colours; an empty list reads as white.
    const std::vector<engine::Color>& colors() const { return colors_; }
    const std::vector<engine::Vector2>& uv() const { return uv_; }
    // Three indices per triangle.
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }

    void SetVertices(std::vector<engine::Vector3> vertices);
    void SetNormals(std::vector<engine::Vector3> normals);
    void SetColors(std::vector<engine::Color> colors);
    void SetUV(std::vector<engine::Vector2> uv);
    void SetTriangles(std::vector<std::uint32_t> triangles);
    void Clear();

    // Smooth normals from the triangles, weighted by their area.
    void RecalculateNormals();
    // Paints every vertex one colour.
    void SetColor(engine::Color color);
    // Appends another mesh transformed by a matrix (normals by its inverse transpose), so a
    // model of several parts can be drawn in one call.
    void Append(const Mesh& other, const engine::Matrix4x4& transform = engine::Matrix4x4::identity);

    std::size_t vertexCount() const { return vertices_.size(); }
    std::size_t triangleCount() const { return triangles_.size() / 3; }
    engine::Bounds bounds() const;
    // True when every index names a vertex and the optional channels match the vertex count.
    bool IsValid() const;

    std::uint64_t revision() const { return revision_; }

private:
    void Touch() { ++revision_; }

    std::string name_;
    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Color> colors_;
    std::vector<engine::Vector2> uv_;
    std::vector<std::uint32_t> triangles_;
    std::uint64_t revision_ = 1;
};

} // namespace render
