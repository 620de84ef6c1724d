#include "platform/physics/PairDispatcher.h"

#include "platform/engine/Workers.h"
#include "platform/physics/PhysicsWorld.h"
#include "TestGround.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace physics {
namespace {

// What a step leaves behind, bit for bit: every body's pose and velocity, and the step's
// contact events in the order they came.
struct StepRecord {
    std::vector<float> bodies;
    std::vector<float> events;
};

void Put(std::vector<float>& out, const btVector3& v)
{
    out.insert(out.end(), {v.x(), v.y(), v.z()});
}

struct PileRun {
    std::vector<StepRecord> steps;
    int pairsOnPool = 0;
    int changesInTurn = 0; // manifolds made or dropped while the other pairs were being worked out
};

// Boxes of one and of two colliders thrown at the bumpy ground and at each other from
// different heights, so that every few steps some pair touches for the first time or parts,
// and its manifold appears or goes while the other pairs are worked out.
PileRun Pile(int threads)
{
    engine::Workers::SetThreads(threads);
    PileRun run;
    {
        World world;
        Body::Settings groundSettings;
        Body ground(world, groundSettings);
        ground.AddCollider(ShapeDesc::Mesh(std::make_shared<TriangleMesh>(Ground())), btTransform::getIdentity());
        std::vector<std::unique_ptr<Body>> bodies;
        for (int i = 0; i < 18; ++i) {
            Body::Settings settings;
            settings.kind = BodyKind::Dynamic;
            settings.mass = 50.0f + 10.0f * static_cast<float>(i);
            settings.neverSleep = true;
            auto& body = *bodies.emplace_back(std::make_unique<Body>(world, settings));
            body.AddCollider(ShapeDesc::Box({0.9f, 0.4f, 2.0f}), btTransform::getIdentity());
            if (i % 3 == 0) {
                body.AddCollider(ShapeDesc::Box({0.6f, 0.3f, 0.8f}),
                                 btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, -0.4f)));
            }
            const float fi = static_cast<float>(i);
            body.SetPose(btTransform(btQuaternion(0.3f * fi, 0.1f * fi, 0.05f * fi),
                                     btVector3(6.0f + 1.1f * static_cast<float>(i % 4), 4.0f + 0.9f * fi,
                                               40.0f + 4.5f * static_cast<float>(i / 4))));
            body.SetVelocity(btVector3(i % 2 == 0 ? 3.0f : -3.0f, 0.0f, 1.5f - 0.2f * fi));
        }
        auto& dispatcher = dynamic_cast<PairDispatcher&>(*world.Bullet().getDispatcher());
        for (int step = 0; step < 200; ++step) {
            world.Step(0.02f);
            StepRecord record;
            for (const auto& body : bodies) {
                const btTransform pose = body->Pose();
                Put(record.bodies, pose.getOrigin());
                for (int row = 0; row < 3; ++row) Put(record.bodies, pose.getBasis()[row]);
                Put(record.bodies, body->Velocity());
                Put(record.bodies, body->AngularVelocity());
            }
            world.DispatchEvents([&record](const ContactEvent& event) {
                record.events.insert(record.events.end(), {static_cast<float>(event.phase), static_cast<float>(event.a),
                                                           static_cast<float>(event.b), event.impulse});
                Put(record.events, event.point);
                Put(record.events, event.normal);
            });
            run.steps.push_back(std::move(record));
            run.pairsOnPool += dispatcher.PairsOnPoolLastStep();
            run.changesInTurn += dispatcher.ChangesInTurnLastStep();
        }
    }
    engine::Workers::SetThreads(1);
    return run;
}

TEST(PairDispatcher, PairsWorkedOutOnAnyNumberOfThreadsGiveTheContactsOfOne)
{
    const PileRun one = Pile(1);
    EXPECT_EQ(one.pairsOnPool, 0);
    for (const int threads : {2, 8}) {
        const PileRun many = Pile(threads);
        EXPECT_GT(many.pairsOnPool, 0) << threads << " threads";
        EXPECT_GT(many.changesInTurn, 0) << threads << " threads";
        ASSERT_EQ(many.steps.size(), one.steps.size());
        for (std::size_t step = 0; step < one.steps.size(); ++step) {
            const StepRecord& a = one.steps[step];
            const StepRecord& b = many.steps[step];
            // Compared as bits: a NaN or a signed zero must match too.
            const bool same = a.bodies.size() == b.bodies.size() && a.events.size() == b.events.size() &&
                              std::memcmp(a.bodies.data(), b.bodies.data(), a.bodies.size() * sizeof(float)) == 0 &&
                              std::memcmp(a.events.data(), b.events.data(), a.events.size() * sizeof(float)) == 0;
            ASSERT_TRUE(same) << threads << " threads, first difference after step " << step;
        }
    }
}

} // namespace
} // namespace physics
