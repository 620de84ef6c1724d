#pragma once

#include <btBulletDynamicsCommon.h>

#include <optional>
#include <vector>

namespace physics {

struct TriangleMesh;

// A grid over a static mesh's ground plane (x and z of its own frame), each cell listing the
// triangles whose bounds reach into it. A short ray, such as a wheel's, then meets the few
// triangles of one or two cells instead of walking the mesh's whole bounding-volume tree,
// which is most of the cost of a car's suspension. The hit is the one Bullet's mesh ray test
// reports: the nearest crossing, with the triangle's normal turned towards the ray's start.
class MeshRayIndex {
public:
    struct Hit {
        float fraction = 1.0f;   // along the ray, 0 at its start and 1 at its end
        btVector3 normal;        // unit length, in the mesh's frame
        int triangleIndex = -1;
    };

    // scale is the collider's scale, applied to every vertex.
    MeshRayIndex(const TriangleMesh& mesh, const btVector3& scale);

    // Whether a ray between these points (in the mesh's frame) is short enough for the grid;
    // a longer one is better left to the tree.
    bool Covers(const btVector3& from, const btVector3& to) const;
    // The nearest hit closer than maxFraction, if any. Call only for rays the grid covers.
    std::optional<Hit> Raycast(const btVector3& from, const btVector3& to, float maxFraction) const;

private:
    struct CellRange {
        int x0, x1, z0, z1;
    };
    CellRange CellsOf(const btVector3& min, const btVector3& max) const;

    // A triangle as the ray test reads it, worked out once: its corners, the cross product of
    // its edges (normal times twice its area) and the slack of the edge tests.
    struct Triangle {
        btVector3 a, b, c;
        btVector3 normal;
        float slack = 0.0f;
    };

    std::vector<Triangle> triangles_; // by the mesh's numbering; a broken one is in no cell
    btVector3 min_;
    float cell_ = 1.0f;
    int columns_ = 0;
    int rows_ = 0;
    // Triangles of cell c: cellTriangles_[cellStart_[c] .. cellStart_[c + 1]).
    std::vector<int> cellStart_;
    std::vector<int> cellTriangles_;
};

} // namespace physics
