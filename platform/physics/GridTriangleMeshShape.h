#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace physics {

// A static triangle mesh that hands Bullet's collision code the very triangles its bounding
// volume tree would, in the same order, found through a grid over the tree's leaves: a car's
// body asks the track for the few triangles under it every step, and walking the tree for
// them cost more than the triangles themselves.
//
// A box against the mesh (a car's body, through the collision algorithm that
// RegisterBoxCollision installs) is spared more: a triangle whose plane the box clears by
// well over the contact threshold on either side is left out before Bullet sees it, where
// Bullet would have worked out the same and dropped it. Everything else reaches Bullet as
// before, so contacts, and with them races, come out the same.
class GridTriangleMeshShape final : public btBvhTriangleMeshShape {
public:
    explicit GridTriangleMeshShape(btStridingMeshInterface* mesh);

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    void setLocalScaling(const btVector3& scaling) override;

    // The tree's own walk, which the grid stands in for (tests compare the two).
    void processAllTrianglesByTree(btTriangleCallback* callback, const btVector3& aabbMin,
                                   const btVector3& aabbMax) const
    {
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
    }

    // Box against this mesh through the algorithm that skips the clear triangles.
    static void RegisterBoxCollision(btCollisionDispatcher& dispatcher);

private:
    struct Leaf {
        // The leaf's quantized bounds narrowed by those of every node above it: the tree
        // reaches the leaf exactly when a query's quantized bounds overlap these.
        unsigned short min[3];
        unsigned short max[3];
        int part;
        int triangle;
        btVector3 vertices[3];
        btVector3 normal; // unit; zero for a triangle without area, which is never skipped
    };


    void Build();

    bool usable_ = false;
    btOptimizedBvh* bvh_ = nullptr; // the base's tree, whose quantization the grid shares
    std::vector<Leaf> leaves_; // in the tree's walking order
    // What the search reads of each leaf, kept apart from the rest.
    struct Search {
        unsigned short min[3];
        unsigned short max[3];
        float low[3];  // the triangle's own bounds
        float high[3];
        btVector3 normal;
        btVector3 corner; // its first vertex
    };
    std::vector<Search> search_;
    int shift_ = 8; // a cell spans 1 << shift_ quantized units on x and on z
    int columns_ = 0;
    int rows_ = 0;
    // A leaf as a cell lists it: its bounds inline, so that a query reads each cell's entries
    // in a row, and whether the cell is the leaf's first along x and along z.
    struct CellEntry {
        unsigned short min[3];
        unsigned short max[3];
        std::uint32_t leaf; // the leaf's index, with kFirstColumn and kFirstRow
    };
    static constexpr std::uint32_t kFirstColumn = 1u << 30;
    static constexpr std::uint32_t kFirstRow = 1u << 31;
    static constexpr std::uint32_t kLeafIndex = kFirstColumn - 1;
    // Leaves reaching into cell c: cellLeaves_[cellStart_[c] .. cellStart_[c + 1]).
    std::vector<int> cellStart_;
    std::vector<CellEntry> cellLeaves_;
    std::vector<int> everywhere_; // leaves in no cell, tried by every query
};

} // namespace physics
