/*
 * Turns CSV rows of measured races into four offsets, one per difficulty, for a car and track
 * pair. ReadOffsetSamples parses the rows strictly; ChooseCorneringOffsets groups them by pair,
 * level and offset, keeping the worst BandMargin and the mean median lap of each group. It then
 * tries every combination of the four levels' offsets together, because the rule that the
 * cornering factor must not drop with difficulty ties each level to the one before it.
 */
#include "tools/trackgen/CorneringChoice.h"

#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace trackgen {

namespace {

template <typename T>
bool Parse(const std::string& cell, T& value)
{
    // from_chars ignores the locale and skips no leading blanks. The end test rejects trailing
    // text as well, so '0.1x' fails instead of reading as 0.1.
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return ec == std::errc() && end == cell.data() + cell.size();
}

// Offsets are written with one or two decimals; keyed in hundredths so 0.1 from two runs match.
int Hundredths(float offset)
{
    return static_cast<int>(std::lround(offset * 100.0f));
}

constexpr float kNoCandidate = -std::numeric_limits<float>::infinity();

} // namespace

std::vector<OffsetSample> ReadOffsetSamples(const std::string& text, std::string& error)
{
    std::vector<OffsetSample> samples;
    std::stringstream lines(text);
    int row = 0;
    for (std::string line; std::getline(lines, line);) {
        ++row;
        if (line.empty() || line.front() == '#' || line.starts_with("Offset,")) continue;
        const std::vector<std::string> cells = CsvCells(line);
        OffsetSample sample;
        // Guards the indexing: with any other number of cells the three lookups stay empty and the
        // condition below stops before it reads cells[0].
        const bool seven = cells.size() == 7;
        const auto car = seven ? zorvex::EnumFromName<GameConstants::CarTypes>(cells[2]) : std::nullopt;
        const auto track = seven ? zorvex::EnumFromName<GameConstants::Tracks>(cells[3]) : std::nullopt;
        const auto level = seven ? zorvex::EnumFromName<GameConstants::AIDifficulty>(cells[4]) : std::nullopt;
        // Written as !(x > 0) so that a NaN lap, which from_chars accepts, is rejected too.
        if (!car || !track || !level || !Parse(cells[0], sample.offset) || !Parse(cells[1], sample.seed) ||
            !Parse(cells[5], sample.fastest) || !Parse(cells[6], sample.median) || !(sample.fastest > 0.0f) ||
            !(sample.median > 0.0f)) {
            error = fmt::format("offset samples, row {0}: '{1}' is not Offset,Seed,Car,Track,Difficulty,Fastest,Median",
                                row, line);
            // One bad row discards the rows read before it. On success error is left untouched.
            return {};
        }
        sample.car = cells[2];
        sample.track = cells[3];
        sample.level = static_cast<int>(*level);
        samples.push_back(std::move(sample));
    }
    return samples;
}

float BandMargin(float fastest, float median)
{
    // A fastest lap of 1.15 and a median of 1.38 give min(0.05, 0.02) = 0.02; a fastest lap of
    // 1.08 gives at most -0.02.
    return std::min(fastest - kLapBandLow, kLapBandHigh - median);
}

CorneringChoice ChooseCorneringOffsets(const std::vector<OffsetSample>& samples)
{
    // Seeds are gathered over the whole input, so a seed run for one car alone rules out other
    // cars' offsets that lack it.
    std::set<std::uint32_t> seeds;
    for (const OffsetSample& sample : samples) seeds.insert(sample.seed);

    // By slot, level and offset: the worst margin and the mean median lap over the seeds.
    struct Measured {
        float worst = std::numeric_limits<float>::infinity();
        float medianSum = 0.0f;
        std::set<std::uint32_t> seeds;
    };
    std::map<std::string, std::array<std::map<int, Measured>, 4>> measured;
    for (const OffsetSample& sample : samples) {
        Measured& entry = measured[sample.car + "_" + sample.track][static_cast<std::size_t>(sample.level)]
                                  [Hundredths(sample.offset)];
        entry.worst = std::min(entry.worst, BandMargin(sample.fastest, sample.median));
        entry.medianSum += sample.median;
        entry.seeds.insert(sample.seed);
    }

    struct Candidate {
        int offset = 0; // hundredths
        float worst = 0.0f;
        float median = 0.0f;
    };
    struct Score {
        float safe = kNoCandidate; // the worst margin, counted up to kSafeMargin
        float distance = 0.0f;     // from the levels' median targets
        int size = 0;
    };
    // Compares safety, then distance, then size, moving on when the difference is within kSame. A
    // default Score has a safe of minus infinity, so the first rising combination beats it.
    const auto better = [](const Score& a, const Score& b) {
        constexpr float kSame = 1e-4f;
        if (std::abs(a.safe - b.safe) > kSame) return a.safe > b.safe;
        if (std::abs(a.distance - b.distance) > kSame) return a.distance < b.distance;
        return a.size < b.size;
    };
    const auto factor = [](std::size_t level, int offset) {
        return BaseCorneringFactor(static_cast<int>(level)) + static_cast<float>(offset) / 100.0f;
    };

    CorneringChoice choice;
    for (const auto& [slot, levels] : measured) {
        std::array<std::vector<Candidate>, 4> candidates;
        for (std::size_t level = 0; level < levels.size(); ++level) {
            for (const auto& [offset, entry] : levels[level]) {
                if (entry.seeds != seeds) continue;
                candidates[level].push_back(
                    {offset, entry.worst, entry.medianSum / static_cast<float>(entry.seeds.size())});
            }
        }
        // A pair without a fully measured offset at some level gets no entry in the choice. The
        // search below also needs non-empty lists to index.
        if (std::any_of(candidates.begin(), candidates.end(), [](const auto& list) { return list.empty(); })) continue;

        Score best;
        std::array<Candidate, 4> chosen{};
        std::array<std::size_t, 4> at{};
        // Every combination of the levels' candidates (at most a few thousand).
        while (true) {
            bool rising = true;
            Score score{std::numeric_limits<float>::infinity(), 0.0f, 0};
            for (std::size_t level = 0; level < at.size(); ++level) {
                const Candidate& candidate = candidates[level][at[level]];
                if (level > 0) {
                    const Candidate& easier = candidates[level - 1][at[level - 1]];
                    rising = rising && factor(level, candidate.offset) >= factor(level - 1, easier.offset) - 1e-4f;
                }
                // Capping makes margins of 0.05 and 0.03 equal, which leaves the median targets to
                // decide between them.
                score.safe = std::min(score.safe, std::min(candidate.worst, kSafeMargin));
                score.distance += std::abs(candidate.median - kMedianLapTargets[level]);
                score.size += std::abs(candidate.offset);
            }
            if (rising && better(score, best)) {
                best = score;
                for (std::size_t level = 0; level < at.size(); ++level) chosen[level] = candidates[level][at[level]];
            }
            // Counts like an odometer: level 0 advances first, and an exhausted level resets to 0
            // and carries. With two candidates at level 0, the first two indices go 0,0 then 1,0
            // then 0,1; a carry past the last level ends the search.
            std::size_t level = 0;
            while (level < at.size() && ++at[level] == candidates[level].size()) at[level++] = 0;
            if (level == at.size()) break;
        }
        // No combination was rising. Leaving before offsets[slot] keeps an empty entry from being
        // created.
        if (best.safe == kNoCandidate) continue;
        std::array<float, 4>& offsets = choice.offsets[slot];
        for (std::size_t level = 0; level < offsets.size(); ++level) {
            offsets[level] = static_cast<float>(chosen[level].offset) / 100.0f;
            ++choice.slots;
            if (chosen[level].worst >= 0.0f) ++choice.slotsInBand;
        }
    }
    return choice;
}

} // namespace trackgen
