/*
 * Fires thousands of short random rays at one ground mesh and compares MeshRayIndex with Bullet's
 * own ray test on a btBvhTriangleMeshShape over the same vertices. Covers is asked first and a ray
 * it turns down is skipped; for the others both must agree on hit or miss, on the fraction and on
 * the normal. A second test pins down rays that Covers has to refuse.
 */
#include "platform/physics/MeshRayIndex.h"
#include "platform/physics/PhysicsBody.h"
#include "tests/physics/TestGround.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace physics {
namespace {

struct Nearest : btCollisionWorld::RayResultCallback {
    btVector3 normal;
    int triangle = -1;
    // Storing the fraction and returning it makes Bullet pass on only nearer crossings from then
    // on, so the last call leaves the nearest one. The unnamed flag, which says whether the normal
    // is already in world space, can be ignored because the object stands at the identity
    // transform.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override
    {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = r.m_hitNormalLocal;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// The grid must report what Bullet's own tree walk reports for the same mesh: the same
// nearest crossing and a normal facing the ray's start, for rays from above, from below, along
// the bank, on vertices and edges, and rays that miss.
TEST(MeshRayIndex, AnswersShortRaysAsTheMeshTreeDoes)
{
    const TriangleMesh mesh = Ground();
    const btVector3 scale(1.0f, 1.0f, 1.0f);
    const MeshRayIndex index(mesh, scale);
    // Bullet reads these arrays in place, so mesh must outlive data and shape. The vertex stride
    // is sizeof(btVector3), not three floats, because of its fourth component.
    btTriangleIndexVertexArray data(static_cast<int>(mesh.indices.size() / 3), const_cast<int*>(mesh.indices.data()),
                                    3 * sizeof(int), static_cast<int>(mesh.vertices.size()),
                                    const_cast<btScalar*>(mesh.vertices[0].m_floats), sizeof(btVector3));
    btBvhTriangleMeshShape shape(&data, true);
    btCollisionObject object;
    object.setCollisionShape(&shape);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-3.0f, 21.0f);
    std::uniform_real_distribution<float> z(-65.0f, 160.0f);
    std::uniform_real_distribution<float> tilt(-0.6f, 0.6f);
    std::uniform_real_distribution<float> length(0.3f, 2.5f);
    int hits = 0;
    int misses = 0;
    for (int n = 0; n < 4000; ++n) {
        btVector3 from(x(random), 0.0f, z(random));
        if (n % 10 == 0) from = mesh.vertices[static_cast<std::size_t>(n / 10) % mesh.vertices.size()]; // on a vertex
        if (n % 10 == 1) from.setX(std::round(from.x() / 3.0f) * 3.0f);                             // on an edge
        const float ground = 0.3f * from.x() + 0.5f * std::sin(0.7f * from.z() + from.x());
        const float up = n % 7 == 0 ? -1.0f : 1.0f;                                                  // from below
        // The start lies 0.18 to 1.5 m off the height formula and the ray is 0.3 to 2.5 m long, so
        // some rays stop short and miss.
        from.setY(ground + up * length(random) * 0.6f);
        const btVector3 direction = btVector3(tilt(random), -up, tilt(random)).normalized();
        const btVector3 to = from + direction * length(random);
        if (!index.Covers(from, to)) continue;

        Nearest bullet;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object, &shape,
                                        btTransform::getIdentity(), bullet);
        const auto grid = index.Raycast(from, to, 1.0f);
        ASSERT_EQ(grid.has_value(), bullet.hasHit()) << "ray " << n;
        if (!grid) {
            ++misses;
            continue;
        }
        ++hits;
        EXPECT_NEAR(grid->fraction, bullet.m_closestHitFraction, 1e-4f) << "ray " << n;
        EXPECT_NEAR(grid->normal.dot(bullet.normal), 1.0f, 1e-3f) << "ray " << n;
        EXPECT_LT(grid->normal.dot(to - from), 0.0f) << "ray " << n;
        // Only a closer limit than the hit hides it.
        EXPECT_FALSE(index.Raycast(from, to, grid->fraction * 0.99f)) << "ray " << n;
    }
    // Rays refused by Covers are skipped silently, so these minimum counts keep the test from
    // passing with little compared.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 100);
}

TEST(MeshRayIndex, LongRaysAndEmptyMeshesAreLeftToTheTree)
{
    const MeshRayIndex index(Ground(), btVector3(1, 1, 1));
    EXPECT_TRUE(index.Covers({5, 2, 5}, {5, -2, 5}));
    EXPECT_FALSE(index.Covers({0, 2, 0}, {150, 2, 150}));
    // NaN compares false with every number, so a check that only looks for too great a length
    // would accept this ray.
    EXPECT_FALSE(index.Covers({0, 2, 0}, {std::nanf(""), 2, 0}));
    // Out beyond the mesh: nothing, however the cells clamp.
    EXPECT_FALSE(index.Raycast({500, 2, 500}, {500, -2, 500}, 1.0f));

    const MeshRayIndex empty(TriangleMesh{}, btVector3(1, 1, 1));
    EXPECT_FALSE(empty.Covers({0, 1, 0}, {0, -1, 0}));
}

} // namespace
} // namespace physics
