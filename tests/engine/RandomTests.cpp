/*
 * Checks that random draws are repeatable, stay within their ranges and can be reset. Generators
 * with equal seeds are compared draw by draw, ranges are sampled from one generator, and the
 * engine's static state is set against the shared generator. Fixed seeds keep the sequences the
 * same from run to run.
 */
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using engine::Random;
using engine::RandomGenerator;

TEST(Random, SameSeedSameSequenceAndKnownFirstValues)
{
    RandomGenerator a(42);
    RandomGenerator b(42);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Next(0, 1000), b.Next(0, 1000));
    // std::mt19937 is fully specified: its 10000th output for the default seed is 4123659995.
    RandomGenerator reference;
    // Drops 9999 outputs so that the next is the 10000th, which matches only if NextBits takes one
    // output per call and an unseeded generator starts from the standard default seed.
    for (int i = 0; i < 9999; ++i) reference.NextBits();
    EXPECT_EQ(reference.NextBits(), 4123659995u);
}

TEST(Random, RangesStayInsideTheirBoundsAndReachBothEnds)
{
    RandomGenerator generator(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int n = generator.Range(3, 7);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 7);
        seen.insert(n);
        float f = generator.Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        float u = generator.NextFloat();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        int reversed = generator.Range(5, 2); // 2 < n <= 5
        ASSERT_GT(reversed, 2);
        ASSERT_LE(reversed, 5);
    }
    // The int range leaves out its upper end, so 3 to 7 gives four values.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(generator.Range(4, 4), 4);
    EXPECT_EQ(generator.Next(0), 0);
    EXPECT_EQ(generator.Next(9, 9), 9);
}

TEST(Random, EngineAndSharedGeneratorsAreSeparateAndResettable)
{
    Random::InitState(99);
    float first = Random::value();
    Random::Shared().Seed(99);
    Random::Shared().Next(); // draws from the shared generator do not move the engine's
    Random::InitState(99);
    EXPECT_EQ(Random::value(), first);
    Random::ResetAll();
    RandomGenerator fresh;
    EXPECT_EQ(Random::Shared().NextBits(), fresh.NextBits());
    EXPECT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
}
