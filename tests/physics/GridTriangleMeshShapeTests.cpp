#include "platform/physics/GridTriangleMeshShape.h"
#include "tests/physics/TestGround.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace physics {
namespace {

btTriangleIndexVertexArray MeshData(const TriangleMesh& mesh)
{
    return btTriangleIndexVertexArray(static_cast<int>(mesh.indices.size() / 3), const_cast<int*>(mesh.indices.data()),
                                      3 * sizeof(int), static_cast<int>(mesh.vertices.size()),
                                      const_cast<btScalar*>(mesh.vertices[0].m_floats), sizeof(btVector3));
}

struct Recorder : btTriangleCallback {
    // Sub-mesh, index and the nine coordinates of every triangle, in the order they came.
    std::vector<std::array<float, 11>> seen;
    void processTriangle(btVector3* t, int part, int index) override
    {
        seen.push_back({static_cast<float>(part), static_cast<float>(index), t[0].x(), t[0].y(), t[0].z(), t[1].x(),
                        t[1].y(), t[1].z(), t[2].x(), t[2].y(), t[2].z()});
    }
};

// The grid must give each query exactly the triangles of the tree's walk, in its order (the
// order contacts are made in): small boxes, car-sized ones, flat and huge ones, boxes on the
// mesh's edge and beyond it, on a mesh as built and a scaled one.
TEST(GridTriangleMeshShape, ReportsTheTreesTrianglesInItsOrder)
{
    const TriangleMesh mesh = Ground();
    for (const btVector3 scale : {btVector3(1, 1, 1), btVector3(2.0f, 1.0f, 0.5f)}) {
        btTriangleIndexVertexArray data = MeshData(mesh);
        GridTriangleMeshShape shape(&data);
        if (scale != btVector3(1, 1, 1)) shape.setLocalScaling(scale);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> x(-10.0f, 50.0f);
        std::uniform_real_distribution<float> y(-3.0f, 8.0f);
        std::uniform_real_distribution<float> z(-80.0f, 180.0f);
        const std::array<float, 5> sizes{0.0f, 0.3f, 2.5f, 12.0f, 400.0f};
        int busy = 0;
        for (int n = 0; n < 3000; ++n) {
            const btVector3 centre(x(random), y(random), z(random));
            const float size = sizes[static_cast<std::size_t>(n) % sizes.size()];
            const btVector3 half(size, n % 3 == 0 ? 0.1f * size : size, size * 1.7f);
            Recorder grid;
            Recorder tree;
            shape.processAllTriangles(&grid, centre - half, centre + half);
            shape.processAllTrianglesByTree(&tree, centre - half, centre + half);
            ASSERT_EQ(grid.seen, tree.seen) << "query " << n << " at scale " << scale.x();
            busy += grid.seen.size() > 4 ? 1 : 0;
        }
        EXPECT_GT(busy, 500);
    }
}

// One Bullet world with the mesh as Bullet builds it, one with the grid mesh and its box
// algorithm: a box (on its own or inside a compound, as a car's body is) dropped, resting and
// sliding on the banked ground must move identically, to the last bit, in both.
TEST(GridTriangleMeshShape, BoxesMoveExactlyAsOnBulletsOwnMesh)
{
    struct Start {
        const char* name;
        btVector3 position;
        btVector3 velocity;
        btVector3 spin;
        bool compound;
    };
    const std::array<Start, 5> starts{{
        {"resting", {9.0f, 3.4f, 40.0f}, {0, 0, 0}, {0, 0, 0}, true},
        {"dropped", {6.0f, 6.0f, 70.0f}, {0, -2, 0}, {1.0f, 0.3f, -0.5f}, true},
        {"sliding across the bank", {3.0f, 2.5f, 20.0f}, {12, 0, 15}, {0, 2, 0}, true},
        {"tumbling", {12.0f, 5.0f, 100.0f}, {-3, 4, 8}, {5, 3, 1}, false},
        {"off the edge of the fan", {10.0f, 1.0f, -40.0f}, {0, 0, -10}, {0, 0, 0}, false},
    }};
    const TriangleMesh mesh = Ground();
    for (const Start& start : starts) {
        std::array<btTransform, 2> ends;
        int contacts = 0;
        for (int grid = 0; grid < 2; ++grid) {
            btDefaultCollisionConfiguration configuration;
            btCollisionDispatcher dispatcher(&configuration);
            if (grid) GridTriangleMeshShape::RegisterBoxCollision(dispatcher);
            btDbvtBroadphase broadphase;
            btSequentialImpulseConstraintSolver solver;
            btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
            world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
            btTriangleIndexVertexArray data = MeshData(mesh);
            std::unique_ptr<btBvhTriangleMeshShape> ground =
                grid ? std::make_unique<GridTriangleMeshShape>(&data) : std::make_unique<btBvhTriangleMeshShape>(&data, true);
            btCollisionObject groundObject;
            groundObject.setCollisionShape(ground.get());
            world.addCollisionObject(&groundObject);

            btBoxShape box(btVector3(1.0f, 0.5f, 2.2f));
            btCompoundShape compound;
            compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0.1f)), &box);
            btCollisionShape* shape = start.compound ? static_cast<btCollisionShape*>(&compound) : &box;
            btVector3 inertia;
            shape->calculateLocalInertia(1200.0f, inertia);
            btRigidBody body(1200.0f, nullptr, shape, inertia);
            body.setWorldTransform(btTransform(btQuaternion(0.1f, 0.2f, 0.05f), start.position));
            body.setLinearVelocity(start.velocity);
            body.setAngularVelocity(start.spin);
            body.setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(&body);
            for (int step = 0; step < 250; ++step) {
                world.stepSimulation(0.02f, 0, 0.02f);
                if (!grid) contacts += dispatcher.getNumManifolds() > 0 && dispatcher.getManifoldByIndexInternal(0)->getNumContacts() > 0;
            }
            ends[static_cast<std::size_t>(grid)] = body.getWorldTransform();
            world.removeRigidBody(&body);
            world.removeCollisionObject(&groundObject);
        }
        EXPECT_GT(contacts, 50) << start.name;
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(ends[0].getBasis()[row], ends[1].getBasis()[row]) << start.name;
        }
        EXPECT_EQ(ends[0].getOrigin(), ends[1].getOrigin()) << start.name;
    }
}

} // namespace
} // namespace physics
