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
        std::vector<std::string> cells;
        std::stringstream cellText(line);
        for (std::string cell; std::getline(cellText, cell, ',');) cells.push_back(cell);
        OffsetSample sample;
        const bool seven = cells.size() == 7;
        const auto car = seven ? zorvex::EnumFromName<GameConstants::CarTypes>(cells[2]) : std::nullopt;
        const auto track = seven ? zorvex::EnumFromName<GameConstants::Tracks>(cells[3]) : std::nullopt;
        const auto level = seven ? zorvex::EnumFromName<GameConstants::AIDifficulty>(cells[4]) : std::nullopt;
        if (!car || !track || !level || !Parse(cells[0], sample.offset) || !Parse(cells[1], sample.seed) ||
            !Parse(cells[5], sample.fastest) || !Parse(cells[6], sample.median) || !(sample.fastest > 0.0f) ||
            !(sample.median > 0.0f)) {
            error = fmt::format("offset samples, row {0}: '{1}' is not Offset,Seed,Car,Track,Difficulty,Fastest,Median",
                                row, line);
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
    return std::min(fastest - kLapBandLow, kLapBandHigh - median);
}

CorneringChoice ChooseCorneringOffsets(const std::vector<OffsetSample>& samples)
{
    std::set<std::uint32_t> seeds;
    for (const OffsetSample& sample : samples) seeds.insert(sample.seed);

    // Worst margin over the seeds, by slot, level and offset; an offset missing a seed is no candidate.
    struct Worst {
        float margin = std::numeric_limits<float>::infinity();
        std::set<std::uint32_t> seeds;
    };
    std::map<std::string, std::array<std::map<int, Worst>, 4>> measured;
    for (const OffsetSample& sample : samples) {
        Worst& worst = measured[sample.car + "_" + sample.track][static_cast<std::size_t>(sample.level)]
                               [Hundredths(sample.offset)];
        worst.margin = std::min(worst.margin, BandMargin(sample.fastest, sample.median));
        worst.seeds.insert(sample.seed);
    }

    CorneringChoice choice;
    for (const auto& [slot, levels] : measured) {
        std::array<std::vector<std::pair<int, float>>, 4> candidates; // offset in hundredths, worst margin
        for (std::size_t level = 0; level < levels.size(); ++level) {
            for (const auto& [offset, worst] : levels[level]) {
                if (worst.seeds == seeds) candidates[level].emplace_back(offset, worst.margin);
            }
        }
        if (std::any_of(candidates.begin(), candidates.end(), [](const auto& list) { return list.empty(); })) continue;

        struct Score {
            float worst = kNoCandidate;
            float sum = 0.0f;
            int size = 0;
        };
        const auto better = [](const Score& a, const Score& b) {
            constexpr float kSame = 1e-4f;
            if (std::abs(a.worst - b.worst) > kSame) return a.worst > b.worst;
            if (std::abs(a.sum - b.sum) > kSame) return a.sum > b.sum;
            return a.size < b.size;
        };
        Score best;
        std::array<int, 4> bestOffsets{};
        std::array<std::size_t, 4> at{};
        // Every combination of the levels' candidates (at most a few thousand).
        while (true) {
            bool rising = true;
            Score score{std::numeric_limits<float>::infinity(), 0.0f, 0};
            for (std::size_t level = 0; level < at.size(); ++level) {
                const auto [offset, margin] = candidates[level][at[level]];
                if (level > 0) {
                    const int previous = candidates[level - 1][at[level - 1]].first;
                    const float before = BaseCorneringFactor(static_cast<int>(level) - 1) + static_cast<float>(previous) / 100.0f;
                    const float now = BaseCorneringFactor(static_cast<int>(level)) + static_cast<float>(offset) / 100.0f;
                    rising = rising && now >= before - 1e-4f;
                }
                score.worst = std::min(score.worst, margin);
                score.sum += margin;
                score.size += std::abs(offset);
            }
            if (rising && better(score, best)) {
                best = score;
                for (std::size_t level = 0; level < at.size(); ++level) bestOffsets[level] = candidates[level][at[level]].first;
            }
            std::size_t level = 0;
            while (level < at.size() && ++at[level] == candidates[level].size()) at[level++] = 0;
            if (level == at.size()) break;
        }
        if (best.worst == kNoCandidate) continue;
        std::array<float, 4>& offsets = choice.offsets[slot];
        for (std::size_t level = 0; level < offsets.size(); ++level) {
            offsets[level] = static_cast<float>(bestOffsets[level]) / 100.0f;
            ++choice.slots;
            const int hundredths = bestOffsets[level];
            const auto found = std::find_if(candidates[level].begin(), candidates[level].end(),
                                            [hundredths](const auto& c) { return c.first == hundredths; });
            if (found->second >= 0.0f) ++choice.slotsInBand;
        }
    }
    return choice;
}

} // namespace trackgen
