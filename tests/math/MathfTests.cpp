/*
 * Checks the scalar maths helpers against results worked out by hand, with most rows placed at
 * ties, wraps and clamps. The tables stream their input into the failure message, so a failing row
 * can be told from its neighbours. Results that pass through several float steps are compared with
 * a tolerance, the others exactly.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Mathf, RoundToIntSendsHalvesToTheEvenNeighbour)
{
    struct Case {
        float in;
        int out;
    };
    // 0.5 and 2.5 are the telling rows: rounding halves away from zero would give 1 and 3.
    for (Case c : {Case{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
                   {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {0.0f, 0}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    }
    EXPECT_EQ(Mathf::Round(4.5f), 4.0f);
}

TEST(Mathf, RepeatAndPingPongWrapNegativeAndLargeValues)
{
    struct Case {
        float t, length, repeat, pingPong;
    };
    // With length 3, Repeat stays below 3, while PingPong climbs to 3 and comes back over a period
    // of 6. So t = 4 repeats as 4 - 3 = 1 and bounces as 6 - 4 = 2.
    for (Case c : {Case{0.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 1.0f, 1.0f}, {4.0f, 3.0f, 1.0f, 2.0f},
                   {-1.0f, 3.0f, 2.0f, 1.0f}, {7.5f, 3.0f, 1.5f, 1.5f}, {6.0f, 3.0f, 0.0f, 0.0f},
                   {3.0f, 3.0f, 0.0f, 3.0f}}) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
    }
}

TEST(Mathf, AnglesTakeTheShortWayAcrossZero)
{
    struct Case {
        float a, b, delta, half;
    };
    // 350 - 10 = 340 becomes -20, and exactly 180 stays positive. The half way value is a plus
    // half the delta, unwrapped, so 350 to 10 gives 360 and not 0.
    for (Case c : {Case{10.0f, 350.0f, -20.0f, 0.0f}, {350.0f, 10.0f, 20.0f, 360.0f}, {0.0f, 180.0f, 180.0f, 90.0f},
                   {-170.0f, 170.0f, -20.0f, -180.0f}, {90.0f, 450.0f, 0.0f, 90.0f}, {0.0f, 190.0f, -170.0f, -85.0f}}) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " " << c.b;
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, 0.5f), c.half, 1e-4f) << c.a << " " << c.b;
    }
    // t clamps to 1 and the result is not wrapped.
    EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 2.0f), -10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershootAndRespectsMaxSpeed)
{
    // SmoothDamp updates the velocity it is passed and reads it back on the next call, so it has
    // to be reset before a new motion.
    float velocity = 0.0f;
    float value = 0.0f;
    // First step from rest, worked by hand: omega 2, x 0.2, exp 1/1.22108, change -10, temp -2.
    value = Mathf::SmoothDamp(value, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f);
    // The target plus (change + temp) * exp: 10 - 12 / 1.22108 is about 0.173.
    EXPECT_NEAR(value, 10.0f - 12.0f / 1.22108f, 1e-4f);
    EXPECT_NEAR(velocity, 4.0f / 1.22108f, 1e-4f);

    float previous = value;
    for (int i = 0; i < 200; ++i) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    velocity = 0.0f;
    value = 0.0f;
    for (int i = 0; i < 10; ++i) {
        float next = Mathf::SmoothDamp(value, 1000.0f, velocity, 0.5f, 2.0f, 0.1f);
        // However far the target, one step covers at most max speed times frame time, 2 * 0.1 =
        // 0.2.
        EXPECT_LE(next - value, 2.0f * 0.1f + 1e-4f);
        value = next;
    }

    // A zero frame time leaves the value and never produces NaN.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(Mathf, ClampLerpAndInverseLerp)
{
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-2.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
    // Zero counts as positive, so the result here is 1 and not 0.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}
