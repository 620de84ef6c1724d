// The computer driver's speed limits, braking point, aim point, recovery and opponent marking,
// on a straight line of waypoints one metre apart along +z, without a track scene.

#include "race/TavroCarControllerAI.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

// Stands for "no limit" in both directions: as a hill radius it means there is no crest, and as a
// returned speed it means the car may go as fast as it likes.
constexpr float kLargest = std::numeric_limits<float>::max();
constexpr int kWaypoints = 400;

// Plain pointers into objects the world owns. They must not be used once the car has been passed
// to Remove.
struct Car {
    GameObject* object = nullptr;
    TavroCarControllInput* hub = nullptr;
    TavroCarControllerAI* ai = nullptr;
    TavroNavigateTWaypoints* nav = nullptr;
};

struct LineFixture : ::testing::Test {
    LineFixture()
    {
        TavroStatistics::canRace = true;
        // Waypoint i stands at z = i, so an index can be read as metres along the line throughout
        // these tests.
        for (int i = 0; i < kWaypoints; ++i) {
            auto& wp = GameObject::Create("WP" + std::to_string(i));
            wp.transform().SetPosition({0, 0, static_cast<float>(i)});
            line.emplace_back(&wp.transform());
        }
    }
    ~LineFixture() override { TavroStatistics::canRace = false; }

    // Builds a car whose driver, navigator and hub are all disabled, so nothing runs unless a test
    // calls it, and whose kinematic body stays where it is put. The values the driver needs are
    // therefore filled in by hand, before the calculation calls at the end that work from them.
    Car MakeCar(Vector3 at, float speed)
    {
        Car car;
        car.object = &GameObject::Create("Car" + std::to_string(cars++));
        car.object->tag = "Player";
        car.object->transform().SetPosition(at);
        auto& body = car.object->AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetIsKinematic(true);
        // The box is 4.5 m long and centred on the car's origin lengthwise, so the gap between two
        // cars in line is the distance of their origins less 4.5 m.
        auto& box = GameObject::Create("Body", &car.object->transform());
        box.transform().SetLocalPosition({0, 0.5f, 0});
        box.AddComponent<engine::BoxCollider>().SetSize({2, 1, 4.5f});
        car.hub = &car.object->AddComponent<TavroCarControllInput>();
        car.ai = &car.object->AddComponent<TavroCarControllerAI>();
        car.nav = &car.object->AddComponent<TavroNavigateTWaypoints>();
        car.nav->SetEnabled(false);
        car.ai->SetEnabled(false);
        car.hub->SetEnabled(false);
        car.ai->_navigateToWaypoints = car.nav;
        car.nav->waypoints = line;
        for (int i = 0; i < kWaypoints; ++i) car.nav->SegmentDistanceFromStart.push_back(static_cast<float>(i));
        car.nav->radius.assign(kWaypoints, 1000.0f);
        car.nav->radiusHill.assign(kWaypoints, kLargest);
        car.nav->bankedAngle.assign(kWaypoints, 0.0f);
        // The track reaches 5 m to each side of the line. Distances to the left edge are positive
        // and those to the right edge negative.
        car.nav->clampOffsetL = car.nav->clampOffsetR = 5.0f;
        car.nav->RelativeWaypointPositionLeftOnCar.x = car.nav->relativeLWPosition.x = 5.0f;
        car.nav->RelativeWaypointPositionRightOnCar.x = car.nav->relativeRWPosition.x = -5.0f;
        // Every limit starts at 0, which means "stand still", so a test of braking or throttle has
        // to fill in the limits it relies on.
        car.ai->maxSpeed.assign(kWaypoints, 0.0f);
        car.ai->SetCarCenter();
        car.ai->_gravity = 9.81f;
        car.ai->_mass = 1000.0f;
        car.ai->_h = 0.2f;
        car.ai->_cl = 0.3f;
        car.ai->_wingca = 1.0f;
        car.ai->_maxSteerLock = 28.0f;
        car.ai->ComputeDownforceConstants();
        car.ai->humanError = 0.0f;
        SetSpeed(car, speed);
        return car;
    }

    // The frame after Destroy lets the removal take effect before the next row puts a new car in
    // the same place.
    void Remove(Car& car)
    {
        engine::Destroy(*car.object);
        world.RunFrames(1);
    }

    // Speed changes go through here because the driver keeps values derived from the speed.
    // Writing carSpeed alone would leave those at the old speed.
    static void SetSpeed(Car& car, float speed)
    {
        car.hub->carSpeed = speed;
        car.ai->GeneralCalculations();
    }

    engine::TestWorld world;
    TavroCarControllerAI::TransformList line;
    int cars = 0;
};

// ---------------------------------------------------------------- speed limits

TEST_F(LineFixture, SpeedLimitOfFlatBankedCrestInvalidAndNoHill)
{
    Car car = MakeCar({0, 0, 0}, 0.0f);
    car.ai->_mu = 1.0f;
    const float g = 9.81f;
    const float tan20 = std::tan(20.0f * 0.017453292f);
    // The largest float as a hill overflows to infinity and is ignored: that is the point.
    ASSERT_TRUE(std::isinf(std::sqrt(g * kLargest)));
    // With a grip of 1 the flat 100 m curve allows about 31.3 m/s, and a 20 degree bank raises
    // that to about 45.9. The 50 m crest gives about 22.1 m/s although its 10 m curve alone would
    // give 9.9: a valid crest replaces the curve's limit rather than being compared with it.
    struct Case {
        const char* name;
        int index;
        float radius, hill, bank, expected;
    } const cases[] = {
        {"flat", 10, 100.0f, kLargest, 0.0f, std::sqrt(g * 100.0f)},
        {"banked 20 degrees", 11, 100.0f, kLargest, 20.0f, std::sqrt(g * 100.0f * (tan20 + 1.0f) / (1.0f - tan20))},
        {"crest sets the speed even above the curve's", 12, 10.0f, 50.0f, 0.0f, std::sqrt(g * 50.0f)},
        {"NaN radius has no limit", 13, std::nanf(""), kLargest, 0.0f, kLargest},
        {"negative hill is no hill", 14, 100.0f, -5.0f, 0.0f, std::sqrt(g * 100.0f)},
        {"largest-float hill leaves the curve", 15, 40.0f, kLargest, 0.0f, std::sqrt(g * 40.0f)},
        {"outside the list", kWaypoints, 100.0f, kLargest, 0.0f, kLargest},
    };
    for (const Case& c : cases) {
        // The last row's index is one past the tables, so it may only be passed to the call and
        // never written.
        if (c.index < kWaypoints) {
            car.nav->radiusHill[static_cast<std::size_t>(c.index)] = c.hill;
            // Index 11 keeps its 20 degree bank after the loop. The final check uses that same
            // index and still expects the flat 31.3 m/s.
            car.nav->bankedAngle[static_cast<std::size_t>(c.index)] = c.bank;
        }
        const float banked = car.ai->GetMaxSpeed(c.index, c.radius, line, car.nav->bankedAngle);
        EXPECT_FLOAT_EQ(banked, c.expected) << c.name;
        EXPECT_TRUE(std::isfinite(banked) || banked == kLargest) << c.name;
    }
    // The form without banking ignores the table.
    EXPECT_FLOAT_EQ(car.ai->GetMaxSpeed(11, 100.0f, line), std::sqrt(g * 100.0f));
}

// ---------------------------------------------------------------- braking

TEST_F(LineFixture, BrakesWhereTheClosedFormBrakingDistanceReachesTheSlowStretch)
{
    const float v = 30.0f;
    const float slow = 10.0f;
    // The probe runs at the same speed as the cars under test, so its braking constants match
    // theirs.
    Car probe = MakeCar({0, 0, -0.1f}, v);
    const float c = probe.ai->_c;
    const float d = probe.ai->_d;
    // The distance below divides by d, so a d of 0 has to stop the test here.
    ASSERT_GT(d, 0.0f);
    // 27 m of travel at the current speed (0.9 times 30) plus the distance to slow from 30 to 10
    // m/s when the deceleration is c + d v². The logarithm is of a ratio below 1 and so negative,
    // and dividing by -2d makes the term positive. The aggressiveness factor scales this second
    // part only.
    const float distance =
        0.9f * v + probe.ai->AggressivenessOnBrake * std::log((c + slow * slow * d) / (c + d * v * v)) / (-2.0f * d);

    // Rounding up to a step of five adds at most 4 m and rounding the distance at most half a
    // metre. The first two offsets therefore always fall inside the braking distance and the last
    // two outside it.
    for (int offset : {-12, -6, 6, 12}) {
        Car car = MakeCar({0, 0, -0.1f}, v);
        const int start = static_cast<int>(std::lround(distance)) + offset;
        // The 100 m/s before the slow stretch is well above the car's 30, so only the stretch
        // itself can call for the brake.
        for (int i = 0; i < kWaypoints; ++i) car.ai->maxSpeed[static_cast<std::size_t>(i)] = i >= start ? slow : 100.0f;
        car.ai->_throttle = 1.0f;
        const float brake = car.ai->GetBrake();
        // The look-ahead walks in steps of five waypoints from S = 0.
        const float e = static_cast<float>((start + 4) / 5 * 5);
        // A stretch starting at 43 m is first seen at 45. The speed excess gives (30 - 10) * 0.5 =
        // 10, so a point 5 percent inside the braking distance asks for half brake, and from 10
        // percent on the brake is full.
        const float expected = e <= distance ? std::clamp((v - slow) * 0.5f * (1.0f - e / distance), 0.0f, 1.0f) : 0.0f;
        EXPECT_NEAR(brake, expected, 1e-5f) << "slow stretch from " << start << " m, braking distance " << distance;
        // GetBrake also changes the throttle: it takes off as much as it brakes, so the two add up
        // to 1 here.
        EXPECT_NEAR(car.ai->_throttle, 1.0f - expected, 1e-5f);
        Remove(car);
    }
}

TEST_F(LineFixture, TheLimitPastTheLastWaypointComesFromWaypointZero)
{
    Car car = MakeCar({0, 0, kWaypoints - 1.5f}, 20.0f);
    car.nav->currentWaypointS = kWaypoints - 1;
    // The last slot holds 0 before the call and slot 1 holds 99, so finding 7 in the last slot
    // shows that the value came from slot 0 and from nowhere else.
    car.ai->maxSpeed[0] = 7.0f;
    car.ai->maxSpeed[1] = 99.0f;
    const float brake = car.ai->GetBrake();
    EXPECT_FLOAT_EQ(car.ai->maxSpeed[kWaypoints - 1], 7.0f);
    EXPECT_GT(brake, 0.0f); // 20 m/s against 7
}

TEST_F(LineFixture, NoNaNBeforeTheFirstFrameOrAtAStandstill)
{
    Car car = MakeCar({0, 0, -0.1f}, 0.0f);
    car.ai->_mass = 0.0f; // a step before the first frame read the mass
    // The braking constants are cached, so the zero mass has no effect on them until they are
    // worked out again.
    car.ai->RefreshBrakingConstants();
    for (float speed : {0.0f, 5.0f, 40.0f}) {
        SetSpeed(car, speed);
        // Set again for each speed because GetBrake writes into this table: the slot of the last
        // waypoint takes the value of the first.
        for (auto& limit : car.ai->maxSpeed) limit = 0.0f;
        EXPECT_TRUE(std::isfinite(car.ai->GetBrake())) << speed;
        EXPECT_TRUE(std::isfinite(car.ai->GetAccel())) << speed;
        EXPECT_TRUE(std::isfinite(car.ai->GetLookahead())) << speed;
    }
}

TEST_F(LineFixture, ThrottleTargetByTheMarginBelowTheTarget)
{
    Car car = MakeCar({0, 0, 0}, 0.0f);
    // The throttle is the target less the speed less the 2 m/s margin, held to 0..1. At 17.5 that
    // is 20 - 17.5 - 2 = 0.5, and at 18.5 it is -0.5, which becomes 0.
    struct Case {
        float speed, target, expected;
    } const cases[] = {
        {10.0f, 20.0f, 1.0f},  // 10 above: full
        {17.5f, 20.0f, 0.5f},  // half a metre per second short of the margin
        {18.5f, 20.0f, 0.0f},  // inside the margin
        {25.0f, 20.0f, 0.0f},  // too fast
    };
    for (const Case& c : cases) {
        SetSpeed(car, c.speed);
        car.ai->maxSpeed[0] = c.target;
        car.ai->FullAccelMaring = 2.0f;
        EXPECT_FLOAT_EQ(car.ai->GetAccel(), c.expected) << c.speed << " towards " << c.target;
    }
}

// ---------------------------------------------------------------- steering

TEST_F(LineFixture, AimsOneLookAheadAlongTheLineMovedTowardsTheCarsSide)
{
    // relativeZ is negative for a waypoint ahead, so -10 means that waypoint 10 lies 10 m in
    // front. offsetX3 is the car's distance from the line, positive to the right, and the aim
    // follows it only as far as the 5 m edges.
    struct Case {
        const char* name;
        float carX, offsetX3, relativeZ, expectedX, expectedZ;
    } const cases[] = {
        {"on the line", 0.0f, 0.0f, -10.0f, 0.0f, 10.0f},
        {"1 m right of the line aims 0.99 m right", 1.0f, 1.0f, -10.0f, 0.99f, 10.0f},
        {"half a hop short of the look-ahead", 0.0f, 0.0f, -9.5f, 0.0f, 9.5f},
        // 5 m of track on each side of the line.
        {"12 m left, in the infield, aims at the track's left edge", -12.0f, -12.0f, -10.0f, -5.0f, 10.0f},
        {"7 m right, past the right edge, aims at that edge", 7.0f, 7.0f, -10.0f, 5.0f, 10.0f},
    };
    for (const Case& c : cases) {
        Car car = MakeCar({c.carX, 0, 0}, 10.0f);
        car.ai->lookAheadDistance = 10.0f;
        car.nav->currentWaypoint = 10;
        car.nav->previousWaypointSteer = 9;
        car.nav->RelativeWaypointPosition = {-c.carX, 0, c.relativeZ};
        car.ai->_overtakeOffsetX3 = c.offsetX3;
        // The call gives its answer twice: the return value is in the car's frame, and
        // currentWaypointTransform is moved to the same point in the world. For the car at -12 the
        // marker stands at -5, so the returned x is +7. The three -1 entries mean that no opponent
        // was found.
        const engine::Vector2 aim = car.ai->GetTargetPoint(line[10]->position(), line[9]->position(), {-1, -1, -1}, true, false);
        const Vector3 marker = car.ai->currentWaypointTransform->position();
        EXPECT_NEAR(marker.x, c.expectedX, 1e-4f) << c.name;
        EXPECT_NEAR(marker.z, c.expectedZ, 1e-4f) << c.name;
        // In the frame of the car's centre (no front wheels here).
        EXPECT_NEAR(aim.x, c.expectedX - c.carX, 1e-4f) << c.name;
        Remove(car);
    }
}

TEST_F(LineFixture, OnTheHopIntoWaypointZeroTheCarAimsAtWaypointZeroItself)
{
    // The hop from the last waypoint into waypoint 0: the distance table falls by the lap there.
    Car car = MakeCar({0, 0, -8.0f}, 10.0f);
    car.ai->lookAheadDistance = 10.0f;
    car.nav->currentWaypoint = 0;
    // From waypoint 399 to waypoint 0 the distance table goes from 399 to 0, so the hop would
    // measure -399 m instead of a short step. The aim has to stay on waypoint 0, although the 10 m
    // look-ahead reaches 2 m past it.
    car.nav->previousWaypointSteer = kWaypoints - 1;
    car.nav->RelativeWaypointPosition = {0, 0, -8.0f};
    car.ai->GetTargetPoint(line[0]->position(), line[kWaypoints - 1]->position(), {-1, -1, -1}, true, false);
    EXPECT_NEAR(car.ai->currentWaypointTransform->position().z, 0.0f, 1e-4f);
}

TEST_F(LineFixture, SteeringIsTheBearingPlusTheDriftCounterSteer)
{
    Car car = MakeCar({0, 0, 0}, 10.0f);
    car.ai->lookAheadDistance = 10.0f;
    car.nav->currentWaypoint = 10;
    car.nav->previousWaypointSteer = 9;
    car.nav->RelativeWaypointPosition = {0, 0, -10.0f};
    // The lock is 28 degrees, so 14 gives a drift share of 0.5, and the factor of 0.5 turns that
    // into 0.25 of steering.
    car.ai->_driftAngle = 14.0f; // half the lock
    car.ai->steeringDriftFactor = 0.5f;
    car.ai->SteeringCalculation({-1, -1, -1});
    EXPECT_NEAR(car.ai->_steering, 0.25f, 1e-3f); // straight ahead, plus 0.5 * 0.5
    EXPECT_FLOAT_EQ(car.ai->_steerF, 1.0f);
}

// ---------------------------------------------------------------- recovery

TEST_F(LineFixture, StuckReverseAndPauseOnAScriptedSpeedTrace)
{
    // Both rows are stuck for 2 s first and pause for 2 / 1.5 = 1.33 s at the end. Reversing at 3
    // m/s lasts 3 times 2 s, at 6 m/s only 2 s, so the whole trace ends near 9.3 s or 5.3 s.
    struct Case {
        const char* name;
        float reverseSpeed;
        float reverseFor; // expected duration of the reverse-out
    } const cases[] = {
        {"reversing slowly stops after three unstuck times", 3.0f, 6.0f},
        {"reversing fast stops after one unstuck time", 6.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Car car = MakeCar({0, 0, 0}, 0.5f);
        car.ai->SetUnstuckTime(2.0f);
        int unstuck = 0;
        int unstucked = 0;
        car.ai->onUnstuck.Add([&] { ++unstuck; });
        car.ai->onUnStucked.Add([&] { ++unstucked; });
        float t = 0.0f;
        // -1 means "not reached yet". Each time is written once, at the first step that shows the
        // new state.
        float reverseAt = -1.0f, driveAt = -1.0f, resumeAt = -1.0f;
        // Each pass stands for one 0.02 s step without running the world, and 1000 passes cap the
        // trace at 20 s. It ends as soon as the car resumes, before the speed of 0.5 could count
        // as stuck again, so each event is expected exactly once.
        for (int step = 0; step < 1000 && resumeAt < 0.0f; ++step) {
            t += 0.02f;
            // The car reports the reverse speed only while it is backing out. Before that and
            // during the pause it crawls at 0.5 m/s, which is slow enough to count as stuck.
            car.hub->carSpeed = car.ai->GetStucked() && !car.ai->_justUnstuck ? c.reverseSpeed : 0.5f;
            car.ai->CheckDirection({-1, -1, -1});
            if (car.ai->_justUnstuck) car.ai->PauseAfterReversing();
            if (reverseAt < 0.0f && car.ai->GetStucked()) {
                reverseAt = t;
                EXPECT_EQ(car.hub->targetGearExtarnelPhysics, 0) << c.name;
                EXPECT_FLOAT_EQ(car.ai->_throttle, 1.0f);
            }
            if (driveAt < 0.0f && car.ai->_justUnstuck) driveAt = t;
            if (driveAt > 0.0f && resumeAt < 0.0f && !car.ai->_justUnstuck) resumeAt = t;
        }
        EXPECT_NEAR(reverseAt, 2.0f, 0.05f) << c.name;
        EXPECT_NEAR(driveAt - reverseAt, c.reverseFor, 0.05f) << c.name;
        EXPECT_NEAR(resumeAt - driveAt, 2.0f / 1.5f, 0.05f) << c.name;
        EXPECT_EQ(unstuck, 1);
        EXPECT_EQ(unstucked, 1);
        EXPECT_EQ(car.hub->targetGearExtarnelPhysics, 2);
        Remove(car);
    }
}

TEST_F(LineFixture, AFlippedCarIsPutBackOnTheLineAndAnOccupiedSpotIsRetried)
{
    Car car = MakeCar({3, 0.5f, 20}, 0.0f);
    car.object->transform().SetRotation(engine::Quaternion::Euler(0, 0, 180));
    car.ai->SetRespawnTimer(3.0f);
    car.nav->currentWaypointS = 30;
    car.ai->_overtakeOffsetX = 1.0f;
    int respawns = 0;
    // The event also fires for an attempt that is refused, so the count alone does not show that
    // the car was moved; the position has to be checked too.
    car.ai->onRespawn.Add([&] { ++respawns; });

    // Another car stands on the spot.
    auto& other = GameObject::Create("Other");
    other.tag = "Player";
    other.transform().SetPosition({0, 0.5f, 30});
    other.AddComponent<engine::BoxCollider>().SetSize({2, 1, 4.5f});
    world.RunFrames(2); // the collider enters the physics

    float t = 0.0f;
    // Calls up to 3.25 s leave room for the first attempt at 3 s and at least one retry.
    while (t < 3.25f) {
        car.ai->CheckIfCarIsFlipped(0.02f);
        t += 0.02f;
    }
    EXPECT_GE(respawns, 2); // refused at 3 s and again 0.1 s later
    EXPECT_NEAR(car.object->transform().position().x, 3.0f, 1e-4f);

    engine::Destroy(other);
    // Destroying the other car frees the spot only once its collider has left the physics.
    world.RunFrames(2);
    const int before = respawns;
    // Ten calls make 0.2 s, enough for one retry interval of 0.1 s. Just one more respawn is
    // expected, because the car is upright afterwards and no longer counts as flipped.
    for (int i = 0; i < 10; ++i) car.ai->CheckIfCarIsFlipped(0.02f);
    EXPECT_EQ(respawns, before + 1);
    const Vector3 at = car.object->transform().position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.5f, 1e-4f);
    EXPECT_NEAR(at.z, 30.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(car.object->transform().forward(), Vector3::forward), 1.0f, 1e-4f);
    EXPECT_EQ(car.hub->targetGearExtarnelPhysics, 2);
    EXPECT_FLOAT_EQ(car.ai->_overtakeOffsetX, 0.0f);
}

TEST_F(LineFixture, ACarCountsAsFlippedPastEightyDegreesOfRollOrThirtyFiveOfPitch)
{
    struct Case {
        Vector3 euler;
        bool flipped;
    };
    // Roll is treated alike on both sides: 79 passes and 81 does not. Pitch is not: 36 already
    // counts as flipped, while -40 does not and -46 does. Turning on the spot has no influence, as
    // the rows with yaw show.
    const Case cases[] = {
        {{0, 0, 0}, false},     {{0, 170, 0}, false},   {{30, 0, 0}, false},   {{34, 90, 0}, false},
        {{36, 0, 0}, true},     {{-40, 0, 0}, false},   {{-46, 0, 0}, true},   {{0, 0, 62}, false},
        {{0, -120, 79}, false}, {{0, 0, 81}, true},     {{0, 0, -79}, false},  {{0, 0, -81}, true},
        {{0, 0, 180}, true},    {{25, 200, -70}, false}, {{20, 45, 85}, true}, {{89, 0, 0}, true},
    };
    Car car = MakeCar({0, 0.5f, 20}, 20.0f);
    // With 100 s to wait, a single 0.02 s call can only start the timer and never moves the car. A
    // timer above 0 is then the sign that the pose counted as flipped.
    car.ai->SetRespawnTimer(100.0f);
    for (const Case& c : cases) {
        car.object->transform().SetRotation(engine::Quaternion::Euler(c.euler));
        car.ai->resetTimer = 0.0f;
        car.ai->CheckIfCarIsFlipped(0.02f);
        EXPECT_EQ(car.ai->resetTimer > 0.0f, c.flipped) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
}

// ---------------------------------------------------------------- opponents

struct Pair {
    Car mine;
    Car theirs;
};

TEST_F(LineFixture, OvertakeMarkingByLapTimeAndWhoDrivesTheCarAhead)
{
    struct Case {
        const char* name;
        float intoLap;
        int lap;
        bool humanAhead;
        bool marked;
    } const cases[] = {
        {"first 10 s of lap 1: computer car not marked", 5.0f, 1, false, false},
        {"after 10 s of lap 1", 12.0f, 1, false, true},
        {"lap 2 at once", 1.0f, 2, false, true},
        {"a human-driven car at once", 1.0f, 1, true, true},
    };
    for (const Case& c : cases) {
        Car mine = MakeCar({0, 0, 0}, 28.0f);
        Car theirs = MakeCar({0, 0, 15}, 20.0f);
        mine.nav->currentWaypointS = 1;
        theirs.nav->currentWaypointS = 16;
        mine.ai->myDistance = 0.0f;
        // myDistance falls in the direction of travel, so the car 15 m ahead has -15.
        theirs.ai->myDistance = -15.0f;
        for (auto& limit : mine.ai->maxSpeed) limit = 100.0f;
        theirs.hub->carPilot = c.humanAhead;
        mine.ai->_lapIndex = c.lap;
        // The start time is moved back instead of letting the clock run, which puts the car the
        // wanted number of seconds into its lap.
        mine.ai->_startTime = engine::Time::time() - c.intoLap;
        mine.ai->OpponentsVar = {theirs.ai};
        // Has to follow a change of OpponentsVar and come before the scan, whose flags are kept
        // per opponent.
        mine.ai->UpdateOppQuantity();
        // The scan returns indices into OpponentsVar, with -1 for none: first the car in front,
        // then a car alongside, then the one to overtake. In every row the car ahead is seen and
        // on a collision course; only the overtaking mark depends on lap, time and driver.
        const auto o = mine.ai->GetOpponentsAvoidance();
        EXPECT_TRUE(mine.ai->_opponentInFront[0]) << c.name;
        EXPECT_TRUE(mine.ai->_opponentColl[0]) << c.name;
        EXPECT_EQ(o[0], 0) << c.name;
        EXPECT_EQ(static_cast<bool>(mine.ai->_overTakeOP[0]), c.marked) << c.name;
        EXPECT_EQ(o[2], c.marked ? 0 : -1) << c.name;
        EXPECT_NEAR(mine.ai->_frontDistance[0], 15.0f - 4.5f, 1e-3f) << c.name;
        Remove(mine);
        Remove(theirs);
    }
}

TEST_F(LineFixture, CarsAlongsideAreLeftRightOrNeither)
{
    struct Case {
        const char* name;
        Vector3 at;
        // The 2.5 m between the centres leaves 0.5 m between two bodies 2 m wide. A car with no
        // sideways offset belongs to neither side, even though it is only 1 m ahead.
        bool left, right;
    } const cases[] = {
        {"on the right", {2.5f, 0, 0}, false, true},
        {"on the left", {-2.5f, 0, 0}, true, false},
        {"exactly level ahead", {0, 0, 1.0f}, false, false},
    };
    for (const Case& c : cases) {
        Car mine = MakeCar({0, 0, 0}, 20.0f);
        Car theirs = MakeCar(c.at, 20.0f);
        mine.nav->currentWaypointS = theirs.nav->currentWaypointS = 1;
        mine.ai->myDistance = theirs.ai->myDistance = 0.0f;
        mine.ai->OpponentsVar = {theirs.ai};
        mine.ai->UpdateOppQuantity();
        const auto o = mine.ai->GetOpponentsAvoidance();
        EXPECT_EQ(static_cast<bool>(mine.ai->_opponentInLeft[0]), c.left) << c.name;
        EXPECT_EQ(static_cast<bool>(mine.ai->_opponentInRight[0]), c.right) << c.name;
        // The index tells that some car is alongside but not on which side; that is only in the
        // two flags.
        EXPECT_EQ(o[1], c.left || c.right ? 0 : -1) << c.name;
        Remove(mine);
        Remove(theirs);
    }
}

TEST_F(LineFixture, ClosingFastBrakesFullyClosingSlowlyOnlyCutsTheThrottle)
{
    struct Case {
        const char* name;
        float v, vj, gap;
        bool fullBrake;
    } const cases[] = {
        {"closing at 8 m/s", 28.0f, 20.0f, 15.0f, true},
        {"closing at 3 m/s", 23.0f, 20.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        Car mine = MakeCar({0, 0, 0}, c.v);
        Car theirs = MakeCar({0, 0, c.gap}, c.vj);
        mine.nav->currentWaypointS = 1;
        theirs.nav->currentWaypointS = 1 + static_cast<int>(c.gap);
        theirs.ai->myDistance = -c.gap;
        mine.ai->OpponentsVar = {theirs.ai};
        mine.ai->UpdateOppQuantity();
        const auto o = mine.ai->GetOpponentsAvoidance();
        ASSERT_EQ(o[0], 0) << c.name;
        // The filter returns the brake but cuts the throttle in place, so the throttle starts full
        // to make the cut visible.
        mine.ai->_throttle = 1.0f;
        // The filter's result is not limited to 0..1, so it is clamped before being compared with
        // full brake.
        const float brake = std::clamp(mine.ai->CollisionPreventBrakeFilter(0.0f, o), 0.0f, 1.0f);
        EXPECT_EQ(brake == 1.0f, c.fullBrake) << c.name;
        if (!c.fullBrake) {
            EXPECT_FLOAT_EQ(brake, 0.0f) << c.name;
        }
        EXPECT_LT(mine.ai->_throttle, 0.1f) << c.name; // divided by 10 g, g at least 1
        Remove(mine);
        Remove(theirs);
    }
}

TEST_F(LineFixture, ACarAheadAtRestAddsNothingToTheBrakeTermWhileACrawlingOneAddsItsSpeed)
{
    // The same gap to a car at rest and to one crawling at 0.5 m/s: the term of the car at rest
    // is its speed, 0, so its throttle cut is the milder one.
    std::vector<float> throttles;
    // The car at rest has to come first, because the last check compares the two throttles by
    // position.
    for (const float vj : {0.0f, 0.5f}) {
        Car mine = MakeCar({0, 0, 0}, 12.0f);
        Car theirs = MakeCar({0, 0, 12.0f}, vj);
        mine.nav->currentWaypointS = 1;
        theirs.nav->currentWaypointS = 13;
        theirs.ai->myDistance = -12.0f;
        mine.ai->OpponentsVar = {theirs.ai};
        mine.ai->UpdateOppQuantity();
        const auto o = mine.ai->GetOpponentsAvoidance();
        EXPECT_EQ(o[0], 0) << vj;
        mine.ai->_throttle = 1.0f;
        const float brake = mine.ai->CollisionPreventBrakeFilter(0.0f, o);
        EXPECT_TRUE(std::isfinite(brake) && std::isfinite(mine.ai->_throttle)) << vj;
        throttles.push_back(mine.ai->_throttle);
        Remove(mine);
        Remove(theirs);
    }
    // The car at rest is approached faster, at 12 against 11.5 m/s, and yet keeps more throttle,
    // because its own speed of 0 adds nothing to the term.
    EXPECT_GT(throttles[0], throttles[1]);
}

TEST_F(LineFixture, NoOneWithinTheWatchedRangeLeavesTheScanEmpty)
{
    Car mine = MakeCar({0, 0, 0}, 20.0f);
    Car far = MakeCar({0, 0, 390}, 20.0f);
    mine.nav->currentWaypointS = 1;
    far.nav->currentWaypointS = 391;
    far.ai->myDistance = -390.0f;
    mine.ai->OpponentsVar = {far.ai};
    mine.ai->UpdateOppQuantity();
    // This is the same triple of -1 that the steering and recovery tests pass in by hand for an
    // empty road.
    EXPECT_EQ(mine.ai->GetOpponentsAvoidance(), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_FALSE(mine.ai->_opponentInFront[0] || mine.ai->_opponentColl[0] || mine.ai->_overTakeOP[0]);
}

} // namespace
