#include "platform/physics/StaticBoundsWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace physics {
namespace {

// Cars sliding into a row of static wall boxes on a static floor, in Bullet's own world and in
// the one that keeps static bounds: every body must end on the same bits, also after a wall has
// been moved (its bounds then have to reach the broadphase) and after one was taken out and put
// back (a new proxy).
TEST(StaticBoundsWorld, MovesBodiesExactlyAsBulletsOwnWorld)
{
    constexpr int kWalls = 12;
    constexpr int kCars = 4;
    std::array<std::vector<btTransform>, 2> ends;
    for (int kept = 0; kept < 2; ++kept) {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        std::unique_ptr<btDiscreteDynamicsWorld> world =
            kept ? std::make_unique<StaticBoundsWorld>(&dispatcher, &broadphase, &solver, &configuration)
                 : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;

        btBoxShape floorShape(btVector3(60, 0.5f, 60));
        btBoxShape wallShape(btVector3(0.3f, 1.0f, 2.5f));
        std::vector<std::unique_ptr<btCollisionObject>> statics;
        const auto addStatic = [&](btCollisionShape& shape, btVector3 at) {
            auto& object = statics.emplace_back(std::make_unique<btCollisionObject>());
            object->setCollisionShape(&shape);
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            object->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.05f * static_cast<float>(statics.size())), at));
            world->addCollisionObject(object.get());
        };
        addStatic(floorShape, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kWalls; ++i) addStatic(wallShape, btVector3(8.0f, 1.0f, -25.0f + 4.6f * static_cast<float>(i)));

        btBoxShape carShape(btVector3(0.9f, 0.5f, 2.2f));
        btVector3 inertia;
        carShape.calculateLocalInertia(1200.0f, inertia);
        std::vector<std::unique_ptr<btRigidBody>> cars;
        for (int i = 0; i < kCars; ++i) {
            auto& car = cars.emplace_back(std::make_unique<btRigidBody>(1200.0f, nullptr, &carShape, inertia));
            car->setWorldTransform(btTransform(btQuaternion(0.0f, 0.1f * static_cast<float>(i), 0.0f),
                                               btVector3(-4.0f, 0.6f, -20.0f + 9.0f * static_cast<float>(i))));
            car->setLinearVelocity(btVector3(9.0f, 0.0f, 3.0f - static_cast<float>(i)));
            car->setAngularVelocity(btVector3(0.0f, 0.5f, 0.0f));
            car->setActivationState(DISABLE_DEACTIVATION);
            world->addRigidBody(car.get());
        }

        for (int step = 0; step < 300; ++step) {
            if (step == 60) statics[3]->getWorldTransform().setOrigin(btVector3(4.0f, 1.0f, -15.8f));
            if (step == 90) {
                world->removeCollisionObject(statics[5].get());
                world->addCollisionObject(statics[5].get());
            }
            world->stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
            if (kept) {
                // The first update adds the contact threshold to the bounds the proxies began
                // with; a moved wall and a new proxy go through Bullet's update too.
                const int expected = step == 0 ? 0 : step == 60 || step == 90 ? kWalls : kWalls + 1;
                EXPECT_EQ(static_cast<StaticBoundsWorld&>(*world).KeptLastStep(), expected) << "step " << step;
            }
        }
        for (const auto& car : cars) {
            ends[static_cast<std::size_t>(kept)].push_back(car->getWorldTransform());
            world->removeRigidBody(car.get());
        }
        for (const auto& object : statics) world->removeCollisionObject(object.get());
    }
    ASSERT_EQ(ends[0].size(), ends[1].size());
    for (std::size_t i = 0; i < ends[0].size(); ++i) {
        for (int row = 0; row < 3; ++row) EXPECT_EQ(ends[0][i].getBasis()[row], ends[1][i].getBasis()[row]) << "car " << i;
        EXPECT_EQ(ends[0][i].getOrigin(), ends[1][i].getOrigin()) << "car " << i;
    }
    // The walls stopped the cars they stood in front of (else their bounds never mattered).
    int stopped = 0;
    for (const btTransform& end : ends[0]) stopped += end.getOrigin().x() < 8.0f ? 1 : 0;
    EXPECT_GE(stopped, 3);
}

} // namespace
} // namespace physics
