/*
 * Turns raw 32-bit draws into integers, floats, vectors and rotations. Integer methods go through
 * one rejection sampler and single-precision floats through one 24-bit conversion, so results
 * depend only on the seed and the order of calls. The static functions draw from an engine
 * generator kept apart from the shared one, so using one does not shift the other's sequence.
 */
#include "platform/engine/Random.h"

#include <limits>

namespace engine {

namespace {

// An unbiased draw in [0, range) by rejection of the top partial bucket.
std::uint32_t Below(RandomGenerator& generator, std::uint32_t range)
{
    // Also keeps a zero range out of the division below. No bits are drawn here.
    if (range <= 1) return 0;
    // The largest multiple of range within 2^32. For range 10 it is 4294967290, so the top six
    // values are redrawn and each remainder stays equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) / range * range;
    while (true) {
        std::uint64_t bits = generator.NextBits();
        if (bits < limit) return static_cast<std::uint32_t>(bits % range);
    }
}

// 24 random bits: every float in the result is exactly representable.
float Unit24(RandomGenerator& generator, bool includeOne)
{
    std::uint32_t bits = generator.NextBits() >> 8;
    // Dividing by 2^24 - 1 lets all ones reach exactly 1; dividing by 2^24 stops just below it.
    return includeOne ? static_cast<float>(bits) / 16777215.0f : static_cast<float>(bits) / 16777216.0f;
}

} // namespace

int RandomGenerator::Next() { return static_cast<int>(Below(*this, std::numeric_limits<int>::max())); }

int RandomGenerator::Next(int maxExclusive) { return maxExclusive <= 0 ? 0 : static_cast<int>(Below(*this, static_cast<std::uint32_t>(maxExclusive))); }

int RandomGenerator::Next(int min, int maxExclusive)
{
    if (maxExclusive <= min) return min;
    // The subtraction is done in 64 bits because the span can exceed an int: from -2^31 to 2^31 -
    // 1 it is 4294967295, which still fits 32 unsigned bits.
    auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Below(*this, range)));
}

float RandomGenerator::NextFloat() { return Unit24(*this, false); }

double RandomGenerator::NextDouble()
{
    // 53 bits from two draws.
    std::uint64_t high = NextBits() >> 5;
    // 27 high bits and 26 low bits make 53, and the divisor is 2^53, so the result stays below 1.
    std::uint64_t low = NextBits() >> 6;
    return static_cast<double>((high << 26) | low) / 9007199254740992.0;
}

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Unit24(*this, true); }

int RandomGenerator::Range(int min, int maxExclusive)
{
    // Equal bounds use no draw, so the sequence does not advance.
    if (maxExclusive == min) return min;
    if (maxExclusive > min) return Next(min, maxExclusive);
    // Reversed bounds: maxExclusive < n <= min.
    auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - maxExclusive);
    // Counts down from min: Range(5, 2) has range 3 and gives 5, 4 or 3.
    return static_cast<int>(min - static_cast<std::int64_t>(Below(*this, range)));
}

namespace {
RandomGenerator& EngineState()
{
    static RandomGenerator generator;
    return generator;
}
RandomGenerator& SharedState()
{
    static RandomGenerator generator;
    return generator;
}
} // namespace

void Random::InitState(std::uint32_t seed) { EngineState().Seed(seed); }
float Random::value() { return Unit24(EngineState(), true); }
float Random::Range(float min, float max) { return EngineState().Range(min, max); }
int Random::Range(int min, int maxExclusive) { return EngineState().Range(min, maxExclusive); }

Vector2 Random::insideUnitCircle()
{
    while (true) {
        Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the square's corners are redrawn, which keeps the spread even over the disc;
        // the number of draws per call therefore varies.
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::insideUnitSphere()
{
    while (true) {
        Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::onUnitSphere()
{
    while (true) {
        Vector3 v = insideUnitSphere();
        // Very short vectors are redrawn, since normalizing needs a length well away from zero.
        if (v.sqrMagnitude() > 1e-4f) return v.normalized();
    }
}

Quaternion Random::rotation()
{
    return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

RandomGenerator& Random::Shared() { return SharedState(); }
RandomGenerator& Random::EngineGenerator() { return EngineState(); }

void Random::ResetAll()
{
    // Assigns in place, so references handed out earlier stay valid and see the reset sequence.
    EngineState() = RandomGenerator();
    SharedState() = RandomGenerator();
}

} // namespace engine
