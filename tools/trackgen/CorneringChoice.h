#pragma once

// Picks each class's and track's cornering offsets (one per difficulty) from races measured at
// several uniform offsets and seeds, so that the field's laps land in the wanted band of
// MIN_LAP_TIME: the fastest lap of a race no shorter than the band's low end, the median lap
// no longer than its high end. Harder levels never corner slower than easier ones.

#include "tools/trackgen/BalanceTableWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trackgen {

inline constexpr float kLapBandLow = 1.1f;  // x MIN_LAP_TIME
inline constexpr float kLapBandHigh = 1.4f; // x MIN_LAP_TIME
// Races this far inside the band on every seed count as safely in it; the choice then spreads
// the difficulties: the field's median lap at each level, Easy to Insane, as near as it gets to
// these (x MIN_LAP_TIME). The gap between a race's median and fastest lap (about 1.16) leaves
// the band little room for difficulty above it.
inline constexpr float kSafeMargin = 0.03f;
inline constexpr std::array<float, 4> kMedianLapTargets = {1.37f, 1.345f, 1.32f, 1.295f};

// One measured race: the offset every slot had, the seed, the slot, and the race's fastest
// lap and median lap as multiples of MIN_LAP_TIME.
struct OffsetSample {
    float offset = 0.0f;
    std::uint32_t seed = 0;
    std::string car;   // "Car_Track" is the slot's key with the track
    std::string track;
    int level = 0;     // 0 Easy .. 3 Insane
    float fastest = 0.0f;
    float median = 0.0f;
};

// Rows Offset,Seed,Car,Track,Difficulty,Fastest,Median; a bad row is an error.
std::vector<OffsetSample> ReadOffsetSamples(const std::string& text, std::string& error);

// How far both laps of a race stay inside the band; negative when one is outside.
float BandMargin(float fastest, float median);

struct CorneringChoice {
    CorneringOffsets offsets;
    int slots = 0;          // class, track and difficulty slots chosen
    int slotsInBand = 0;    // of those, in the band on every measured seed
};

// For every class and track, the offsets (one per difficulty, each an offset that was
// measured on every seed) whose worst margin over the seeds and levels is the largest (up to
// kSafeMargin), then whose mean median laps are nearest the levels' targets, then the smallest;
// the cornering factor (BaseCorneringFactor + offset) never falls from one level to the next
// harder one.
CorneringChoice ChooseCorneringOffsets(const std::vector<OffsetSample>& samples);

} // namespace trackgen
