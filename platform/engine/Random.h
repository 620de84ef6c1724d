#pragma once

#include "platform/math/Math.h"

#include <cstdint>
#include <random>

namespace engine {

// A seeded, deterministic generator: the same seed gives the same sequence on every machine
// (values are derived from std::mt19937's raw bits, never from the library's distributions).
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 5489u) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    std::uint32_t NextBits() { return static_cast<std::uint32_t>(engine_()); }
    // 0 <= n < 2^31 - 1.
    int Next();
    // 0 <= n < maxExclusive (0 when maxExclusive <= 0).
    int Next(int maxExclusive);
    // min <= n < maxExclusive (min when maxExclusive <= min).
    int Next(int min, int maxExclusive);
    // 0 <= f < 1.
    float NextFloat();
    double NextDouble();
    // min <= f <= max, both ends included.
    float Range(float min, float max);
    // min <= n < maxExclusive; with max < min, max < n <= min.
    int Range(int min, int maxExclusive);

private:
    std::mt19937 engine_;
};

// The engine's own random generator (static, seedable with InitState), plus the one shared
// generator the game seeds and draws its race decisions from.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // 0 <= f <= 1.
    static float value();
    // min <= f <= max.
    static float Range(float min, float max);
    // min <= n < maxExclusive.
    static int Range(int min, int maxExclusive);
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();

    // The game's shared generator.
    static RandomGenerator& Shared();
    // The generator behind the static functions above.
    static RandomGenerator& EngineGenerator();
    // Both generators back to their default seeds (engine reset).
    static void ResetAll();
};

} // namespace engine
