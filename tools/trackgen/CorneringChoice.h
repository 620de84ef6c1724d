#pragma once

// Picks each class's and track's cornering offsets (one per difficulty) from races measured at
// several uniform offsets and seeds, so that the field's laps land in the wanted band of
// MIN_LAP_TIME: the fastest lap of a race no shorter than the band's low end, the median lap
// no longer than its high end. Harder levels never corner slower than easier ones.

#include "tools/trackgen/BalanceTableWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trackgen {

inline constexpr float kLapBandLow = 1.1f;  // x MIN_LAP_TIME
inline constexpr float kLapBandHigh = 1.4f; // x MIN_LAP_TIME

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
// measured on every seed) whose worst margin over the seeds and levels is the largest, then
// the largest summed margin, then the smallest summed size; the cornering factor
// (BaseCorneringFactor + offset) never falls from one level to the next harder one.
CorneringChoice ChooseCorneringOffsets(const std::vector<OffsetSample>& samples);

} // namespace trackgen
