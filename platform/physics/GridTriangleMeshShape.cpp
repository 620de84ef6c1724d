#include "platform/physics/GridTriangleMeshShape.h"

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace physics {

namespace {

// How far past Bullet's own contact threshold a box must clear a triangle's plane for the
// triangle to be left out: far more than the rounding by which this test and Bullet's differ
// on track-sized coordinates, far less than a car's ride height.
constexpr float kClearance = 0.01f;
// The grid's cells: at most this many metres a side (and over half of it), with leaves in at
// most about this many cells each on average. A cell somewhat longer than a car reads the
// fewest entries for a car's query on a track's large triangles.
constexpr float kCellMetres = 4.0f;
constexpr long long kMaxCellsPerLeaf = 48;

// A box colliding with a grid mesh right now on this thread, as the mesh sees it.
struct BoxAgainstMesh {
    const GridTriangleMeshShape* mesh = nullptr;
    btVector3 centre;      // in the mesh's frame
    btVector3 axes[3];     // the box's axes in the mesh's frame
    btVector3 halfExtents; // margin included: what Bullet's support points use
    const btManifoldResult* result = nullptr;
};
thread_local const BoxAgainstMesh* currentBox = nullptr;

// Bullet's convex-against-mesh algorithm, with the box's pose published to the mesh for the
// length of each collision. It adds no state: the dispatcher's pool holds Bullet's own size.
class BoxMeshAlgorithm final : public btConvexConcaveCollisionAlgorithm {
public:
    using btConvexConcaveCollisionAlgorithm::btConvexConcaveCollisionAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override
    {
        const bool boxFirst = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* box = boxFirst ? body0 : body1;
        const btCollisionObjectWrapper* mesh = boxFirst ? body1 : body0;
        // The class is final: comparing the type is the cast without the search of a hierarchy.
        const btCollisionShape* shape = mesh->getCollisionShape();
        const auto* grid = typeid(*shape) == typeid(GridTriangleMeshShape)
                               ? static_cast<const GridTriangleMeshShape*>(shape)
                               : nullptr;
        if (grid == nullptr || box->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
            return;
        }
        const btTransform inMesh = mesh->getWorldTransform().inverse() * box->getWorldTransform();
        BoxAgainstMesh context;
        context.mesh = grid;
        context.centre = inMesh.getOrigin();
        for (int axis = 0; axis < 3; ++axis) context.axes[axis] = inMesh.getBasis().getColumn(axis);
        context.halfExtents = static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin();
        context.result = result;
        const BoxAgainstMesh* outer = currentBox;
        currentBox = &context;
        btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
        currentBox = outer;
    }

    template <bool Swapped>
    struct Create : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override
        {
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxMeshAlgorithm));
            return new (memory) BoxMeshAlgorithm(info, body0, body1, Swapped);
        }
    };
};
static_assert(sizeof(BoxMeshAlgorithm) == sizeof(btConvexConcaveCollisionAlgorithm));

// Whether the box clears the triangle's plane by more than threshold on one side or the other.
bool Clears(const BoxAgainstMesh& box, const btVector3& normal, const btVector3& vertex, float threshold)
{
    const float side = normal.dot(box.centre - vertex);
    const float reach = box.halfExtents.x() * std::fabs(normal.dot(box.axes[0])) +
                        box.halfExtents.y() * std::fabs(normal.dot(box.axes[1])) +
                        box.halfExtents.z() * std::fabs(normal.dot(box.axes[2]));
    return std::fabs(side) - reach > threshold;
}

int CellOf(unsigned short quantized, int shift)
{
    return quantized >> shift;
}

} // namespace

GridTriangleMeshShape::GridTriangleMeshShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true)
{
    Build();
}

void GridTriangleMeshShape::setLocalScaling(const btVector3& scaling)
{
    btBvhTriangleMeshShape::setLocalScaling(scaling);
    Build();
}

void GridTriangleMeshShape::RegisterBoxCollision(btCollisionDispatcher& dispatcher)
{
    static BoxMeshAlgorithm::Create<false> boxFirst;
    static BoxMeshAlgorithm::Create<true> meshFirst;
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &boxFirst);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &meshFirst);
}

void GridTriangleMeshShape::Build()
{
    usable_ = false;
    leaves_.clear();
    cellStart_.clear();
    cellLeaves_.clear();
    everywhere_.clear();
    bvh_ = getOptimizedBvh();
    if (bvh_ == nullptr || !bvh_->isQuantized()) return;
    const QuantizedNodeArray& nodes = bvh_->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    // The root's escape index spans the tree; the array holds a spare node past it.
    const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    if (count > nodes.size()) return;

    const btStridingMeshInterface& mesh = *getMeshInterface();
    const btVector3& scaling = mesh.getScaling();
    struct Above {
        int end;
        unsigned short min[3];
        unsigned short max[3];
    };
    std::vector<Above> above;
    for (int i = 0; i < count; ++i) {
        while (!above.empty() && above.back().end <= i) above.pop_back();
        const btQuantizedBvhNode& node = nodes[i];
        Above bounds{};
        for (int k = 0; k < 3; ++k) {
            bounds.min[k] = node.m_quantizedAabbMin[k];
            bounds.max[k] = node.m_quantizedAabbMax[k];
            if (!above.empty()) {
                bounds.min[k] = std::max(bounds.min[k], above.back().min[k]);
                bounds.max[k] = std::min(bounds.max[k], above.back().max[k]);
            }
        }
        if (!node.isLeafNode()) {
            bounds.end = i + node.getEscapeIndex();
            above.push_back(bounds);
            continue;
        }
        Leaf leaf{};
        std::copy(std::begin(bounds.min), std::end(bounds.min), leaf.min);
        std::copy(std::begin(bounds.max), std::end(bounds.max), leaf.max);
        leaf.part = node.getPartId();
        leaf.triangle = node.getTriangleIndex();
        // The triangle as the tree's walk fetches it.
        const unsigned char* vertexBase = nullptr;
        const unsigned char* indexBase = nullptr;
        int vertexCount = 0, stride = 0, indexStride = 0, faces = 0;
        PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
        mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, stride, &indexBase, indexStride, faces,
                                              indexType, leaf.part);
        const unsigned char* face = indexBase + leaf.triangle * indexStride;
        for (int j = 2; j >= 0; --j) {
            int index = 0;
            if (indexType == PHY_SHORT) {
                index = reinterpret_cast<const unsigned short*>(face)[j];
            } else if (indexType == PHY_INTEGER) {
                index = static_cast<int>(reinterpret_cast<const unsigned int*>(face)[j]);
            } else {
                index = face[j];
            }
            const unsigned char* at = vertexBase + index * stride;
            if (vertexType == PHY_FLOAT) {
                const float* v = reinterpret_cast<const float*>(at);
                leaf.vertices[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
            } else {
                const double* v = reinterpret_cast<const double*>(at);
                leaf.vertices[j] = btVector3(btScalar(v[0]) * scaling.getX(), btScalar(v[1]) * scaling.getY(),
                                             btScalar(v[2]) * scaling.getZ());
            }
        }
        mesh.unLockReadOnlyVertexBase(leaf.part);
        const btVector3 cross = (leaf.vertices[1] - leaf.vertices[0]).cross(leaf.vertices[2] - leaf.vertices[0]);
        const float length = cross.length();
        leaf.normal = length > 1e-12f && std::isfinite(length) ? cross / length : btVector3(0, 0, 0);
        leaves_.push_back(leaf);
    }

    // Cells of about a car's length or more, the size of most queries, unless the leaves would
    // then sit in too many cells each: 64 to 1024 cells a side.
    if (leaves_.empty() || leaves_.size() > kLeafIndex) return;
    btVector3 low = leaves_.front().vertices[0];
    btVector3 high = low;
    for (const Leaf& leaf : leaves_) {
        for (const btVector3& v : leaf.vertices) {
            low.setMin(v);
            high.setMax(v);
        }
    }
    const float extent = std::max({high.x() - low.x(), high.z() - low.z(), 1.0f});
    const float unitsPerMetre = 65536.0f / extent;
    shift_ = 6;
    while (shift_ < 10 && static_cast<float>(1 << (shift_ + 1)) <= kCellMetres * unitsPerMetre) ++shift_;
    const auto entries = [this](int shift) {
        long long total = 0;
        for (const Leaf& leaf : leaves_) {
            if (leaf.min[0] > leaf.max[0] || leaf.min[2] > leaf.max[2]) continue;
            total += static_cast<long long>((leaf.max[0] >> shift) - (leaf.min[0] >> shift) + 1) *
                     ((leaf.max[2] >> shift) - (leaf.min[2] >> shift) + 1);
        }
        return total;
    };
    while (shift_ < 10 && entries(shift_) > kMaxCellsPerLeaf * static_cast<long long>(leaves_.size() + 1)) ++shift_;
    columns_ = 65536 >> shift_;
    rows_ = columns_;
    search_.clear();
    for (const Leaf& leaf : leaves_) {
        Search entry{};
        std::copy(std::begin(leaf.min), std::end(leaf.min), entry.min);
        std::copy(std::begin(leaf.max), std::end(leaf.max), entry.max);
        for (int k = 0; k < 3; ++k) {
            entry.low[k] = btMin(btMin(leaf.vertices[0][k], leaf.vertices[1][k]), leaf.vertices[2][k]);
            entry.high[k] = btMax(btMax(leaf.vertices[0][k], leaf.vertices[1][k]), leaf.vertices[2][k]);
        }
        entry.normal = leaf.normal;
        entry.corner = leaf.vertices[0];
        search_.push_back(entry);
    }
    std::vector<int> counts(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
    // visit(cell, first) with the entry's kFirstColumn and kFirstRow bits.
    const auto forEachCell = [this](const Leaf& leaf, auto&& visit) {
        const int x0 = CellOf(leaf.min[0], shift_), z0 = CellOf(leaf.min[2], shift_);
        for (int z = z0; z <= CellOf(leaf.max[2], shift_); ++z) {
            for (int x = x0; x <= CellOf(leaf.max[0], shift_); ++x) {
                visit(z * columns_ + x, (x == x0 ? kFirstColumn : 0u) | (z == z0 ? kFirstRow : 0u));
            }
        }
    };
    // A leaf whose bounds come out inverted on x or z (Bullet's quantization can do that to a
    // rescaled tree) still meets queries wide enough to span them: those are tried every time.
    const auto inverted = [](const Leaf& leaf) { return leaf.min[0] > leaf.max[0] || leaf.min[2] > leaf.max[2]; };
    for (int i = 0; i < static_cast<int>(leaves_.size()); ++i) {
        if (inverted(leaves_[static_cast<std::size_t>(i)])) everywhere_.push_back(i);
    }
    for (const Leaf& leaf : leaves_) {
        forEachCell(leaf, [&counts](int cell, std::uint32_t) { ++counts[static_cast<std::size_t>(cell) + 1]; });
    }
    for (std::size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    cellStart_ = counts;
    cellLeaves_.resize(static_cast<std::size_t>(counts.back()));
    for (std::uint32_t i = 0; i < leaves_.size(); ++i) {
        const Leaf& leaf = leaves_[i];
        forEachCell(leaf, [&](int cell, std::uint32_t first) {
            CellEntry& entry = cellLeaves_[static_cast<std::size_t>(counts[static_cast<std::size_t>(cell)]++)];
            std::copy(std::begin(leaf.min), std::end(leaf.min), entry.min);
            std::copy(std::begin(leaf.max), std::end(leaf.max), entry.max);
            entry.leaf = i | first;
        });
    }
    usable_ = true;
}

void GridTriangleMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                                const btVector3& aabbMax) const
{
    if (!usable_) {
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    unsigned short queryMin[3];
    unsigned short queryMax[3];
    bvh_->quantizeWithClamp(queryMin, aabbMin, 0);
    bvh_->quantizeWithClamp(queryMax, aabbMax, 1);

    // A box colliding with this mesh: Bullet's callback drops a triangle outside its bounds, or
    // one the box clears, before anything else; those need not reach it.
    const BoxAgainstMesh* box = currentBox != nullptr && currentBox->mesh == this &&
                                        typeid(*callback) == typeid(btConvexTriangleCallback)
                                    ? currentBox
                                    : nullptr;
    float threshold = 0.0f;
    if (box != nullptr) {
        const auto& convex = static_cast<const btConvexTriangleCallback&>(*callback);
        const bool sameBounds = &convex.getAabbMin() == &aabbMin && &convex.getAabbMax() == &aabbMax;
        box = sameBounds ? box : nullptr;
        if (box != nullptr) {
            threshold = convex.m_manifoldPtr->getContactBreakingThreshold() + box->result->m_closestPointDistanceThreshold +
                        kClearance;
        }
    }
    // A leaf the tree reaches that the box's callback would not drop at once.
    const auto kept = [&](int i) {
        if (box == nullptr) return true;
        const Search& leaf = search_[static_cast<std::size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            if (leaf.low[k] > aabbMax[k] || leaf.high[k] < aabbMin[k]) return false;
        }
        return leaf.normal.isZero() || !Clears(*box, leaf.normal, leaf.corner, threshold);
    };

    // The leaves the tree's walk reaches, each found once: in the cell that holds the low
    // corner of its overlap with the query. That is the leaf's own first cell along an axis,
    // or the query's first where the leaf starts before it.
    thread_local std::vector<int> found;
    found.clear();
    const int x0 = CellOf(queryMin[0], shift_), x1 = CellOf(queryMax[0], shift_);
    const int z0 = CellOf(queryMin[2], shift_), z1 = CellOf(queryMax[2], shift_);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const std::uint32_t owned = (x == x0 ? 0u : kFirstColumn) | (z == z0 ? 0u : kFirstRow);
            const std::size_t cell = static_cast<std::size_t>(z * columns_ + x);
            const CellEntry* end = cellLeaves_.data() + cellStart_[cell + 1];
            for (const CellEntry* entry = cellLeaves_.data() + cellStart_[cell]; entry != end; ++entry) {
                if ((entry->leaf & owned) != owned) continue;
                if (!testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, entry->min, entry->max)) continue;
                const int i = static_cast<int>(entry->leaf & kLeafIndex);
                if (kept(i)) found.push_back(i);
            }
        }
    }
    for (const int i : everywhere_) {
        const Search& leaf = search_[static_cast<std::size_t>(i)];
        if (testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, leaf.min, leaf.max) && kept(i)) found.push_back(i);
    }
    std::sort(found.begin(), found.end());
    for (const int i : found) {
        const Leaf& leaf = leaves_[static_cast<std::size_t>(i)];
        btVector3 triangle[3] = {leaf.vertices[0], leaf.vertices[1], leaf.vertices[2]};
        callback->processTriangle(triangle, leaf.part, leaf.triangle);
    }
}

} // namespace physics
