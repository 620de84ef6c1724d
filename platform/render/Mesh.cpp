/*
 * Holds vertex channels and an index list as separate arrays and edits them whole. Every change
 * ends in Touch, directly or through another setter, so the revision shows that the geometry
 * differs. Setters accept arrays of any length and in any order; IsValid is the check that they
 * agree, while RecalculateNormals and Append tolerate some mismatches.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace render {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

void Mesh::SetVertices(std::vector<Vector3> vertices)
{
    vertices_ = std::move(vertices);
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals)
{
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors)
{
    colors_ = std::move(colors);
    Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv)
{
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> triangles)
{
    triangles_ = std::move(triangles);
    Touch();
}

void Mesh::Clear()
{
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    Touch();
}

void Mesh::RecalculateNormals()
{
    std::vector<Vector3> normals(vertices_.size());
    // The bound skips an incomplete last triangle: seven indices give two triangles and the
    // seventh is ignored.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // A triangle naming a vertex that does not exist adds nothing, so normals can be computed
        // before IsValid is checked.
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // Not normalised: the length weights each face by its area.
        Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // Triangles sharing an index blend their normals here; a hard edge needs separate vertices
        // at the same position.
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) n = n.normalized();
    SetNormals(std::move(normals));
}

void Mesh::SetColor(Color color)
{
    // Sized by the present vertex count, so set the vertices first.
    SetColors(std::vector<Color>(vertices_.size(), color));
}

void Mesh::Append(const Mesh& other, const Matrix4x4& transform)
{
    // Taken before any vertex is added: it is both the padding length for this mesh's channels and
    // the offset for the new indices.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const std::size_t count = other.vertices_.size();
    // Under non-uniform scale the plain matrix would tilt normals off their surfaces; the inverse
    // transpose keeps them perpendicular.
    const Matrix4x4 normalMatrix = transform.inverse().transpose();

    // Channels one side lacks are filled with defaults so both stay aligned.
    auto pad = [](auto& channel, std::size_t size, auto value) {
        if (channel.size() < size) channel.resize(size, value);
    };
    // A channel empty on both sides stays empty rather than being filled with defaults.
    bool anyNormals = !normals_.empty() || !other.normals_.empty();
    bool anyColors = !colors_.empty() || !other.colors_.empty();
    bool anyUv = !uv_.empty() || !other.uv_.empty();
    if (anyNormals) pad(normals_, base, Vector3::up);
    if (anyColors) pad(colors_, base, Color::white);
    if (anyUv) pad(uv_, base, Vector2::zero);

    for (std::size_t i = 0; i < count; ++i) {
        vertices_.push_back(transform.MultiplyPoint3x4(other.vertices_[i]));
        if (anyNormals) {
            Vector3 n = i < other.normals_.size() ? other.normals_[i] : Vector3::up;
            normals_.push_back(normalMatrix.MultiplyVector(n).normalized());
        }
        if (anyColors) colors_.push_back(i < other.colors_.size() ? other.colors_[i] : Color::white);
        if (anyUv) uv_.push_back(i < other.uv_.size() ? other.uv_[i] : Vector2::zero);
    }
    // With four vertices already present, the other mesh's index 2 becomes 6.
    for (std::uint32_t index : other.triangles_) triangles_.push_back(base + index);
    Touch();
}

engine::Bounds Mesh::bounds() const
{
    // An empty mesh has no front vertex to start from, so it gets default bounds.
    if (vertices_.empty()) return {};
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    engine::Bounds result;
    result.SetMinMax(lo, hi);
    return result;
}

bool Mesh::IsValid() const
{
    const std::size_t n = vertices_.size();
    if (triangles_.size() % 3 != 0) return false;
    if (!normals_.empty() && normals_.size() != n) return false;
    if (!colors_.empty() && colors_.size() != n) return false;
    if (!uv_.empty() && uv_.size() != n) return false;
    return std::all_of(triangles_.begin(), triangles_.end(), [n](std::uint32_t i) { return i < n; });
}

} // namespace render
