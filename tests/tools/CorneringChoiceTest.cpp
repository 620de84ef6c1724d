/*
 * Checks how cornering offsets are read, applied to the driver table and chosen from measured
 * races. An offset belongs to one car, track and difficulty, and is added to that slot's cornering
 * range. The choice tests build samples by hand, several offsets and seeds for a level, and look
 * at which offset wins. Further tests cover malformed input and compare the shipped driver table
 * with what the shipped offsets produce.
 */
#include "tools/trackgen/CorneringChoice.h"

#include "foundation/BalanceTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using trackgen::OffsetSample;

std::string Read(const std::string& path)
{
    // A missing file gives an empty string, not an error, so the comparisons that use it fail on
    // content.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(CorneringOffsets, RowsAreReadBySlotAndBadRowsNameTheRow)
{
    std::string error;
    const auto offsets = trackgen::ReadCorneringOffsets(
        "# comment\nCar,Track,Difficulty,CorneringOffset\nAMod,ZVM,Hard,0.15\nAMod,ZVM,Easy,-0.3\n", error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(offsets.count("AMod_ZVM"), 1u);
    EXPECT_FLOAT_EQ(offsets.at("AMod_ZVM")[0], -0.3f);
    // Medium has no row, so its offset is zero and its settings stay as they are. The rows came
    // with Hard first, which shows that the place follows the difficulty and not the order of
    // reading.
    EXPECT_FLOAT_EQ(offsets.at("AMod_ZVM")[1], 0.0f);
    EXPECT_FLOAT_EQ(offsets.at("AMod_ZVM")[2], 0.15f);
    // In turn: no offset, an unknown difficulty, a word for a number, a value out of range, and
    // nan, which parses as a float but must still be refused.
    for (const char* row : {"AMod,ZVM,Hard", "AMod,ZVM,Hardest,0.1", "AMod,ZVM,Hard,fast", "AMod,ZVM,Hard,-1.5",
                            "AMod,ZVM,Hard,nan"}) {
        std::string bad;
        EXPECT_TRUE(trackgen::ReadCorneringOffsets(std::string("Car,Track\n") + row + "\n", bad).empty()) << row;
        EXPECT_NE(bad.find("row 2"), std::string::npos) << row << ": " << bad;
    }
}

TEST(CorneringOffsets, MoveOnlyTheirSlotsCorneringRange)
{
    std::string error;
    // There is no header here; the first line is already data.
    const auto offsets = trackgen::ReadCorneringOffsets("AMod,ZVM,Hard,0.15\n", error);
    BalanceTables moved;
    BalanceTables plain;
    // A full count shows that the generated text parsed into a complete table. Without it the
    // comparisons below could run on slots that were not filled.
    ASSERT_EQ(moved.ParseAIData(trackgen::AISettingsTable(offsets)), BalanceTables::SLOT_COUNT);
    ASSERT_EQ(plain.ParseAIData(trackgen::AISettingsTable()), BalanceTables::SLOT_COUNT);
    using GameConstants::AIDifficulty;
    using GameConstants::CarTypes;
    using GameConstants::Tracks;
    const DriversSettings& hard = moved.GetDriverSettings(Tracks::ZVM, CarTypes::AMod, AIDifficulty::Hard);
    const DriversSettings& before = plain.GetDriverSettings(Tracks::ZVM, CarTypes::AMod, AIDifficulty::Hard);
    // Both ends move by the same 0.15, so the range shifts without getting wider.
    EXPECT_FLOAT_EQ(hard.CorneringSpeedFactorMin, before.CorneringSpeedFactorMin + 0.15f);
    EXPECT_FLOAT_EQ(hard.CorneringSpeedFactorMax, before.CorneringSpeedFactorMax + 0.15f);
    EXPECT_FLOAT_EQ(hard.AggressivenessOnBrakeMin, before.AggressivenessOnBrakeMin);
    // Neighbours in the table: the next difficulty, the next class, the same slot on another track.
    for (const auto& [track, car, level] : {std::tuple{Tracks::ZVM, CarTypes::AMod, AIDifficulty::Insane},
                                            std::tuple{Tracks::ZVM, CarTypes::CrateLateModel, AIDifficulty::Hard},
                                            std::tuple{Tracks::ElbowsUp, CarTypes::AMod, AIDifficulty::Hard}}) {
        EXPECT_FLOAT_EQ(moved.GetDriverSettings(track, car, level).CorneringSpeedFactorMin,
                        plain.GetDriverSettings(track, car, level).CorneringSpeedFactorMin);
    }
}

TEST(CorneringOffsets, TheShippedDriverTableIsWhatTheGeneratorWritesFromTheShippedOffsets)
{
    std::string error;
    const auto offsets =
        trackgen::ReadCorneringOffsets(Read(ZORVEX_SOURCE_DIR "/tools/trackgen/CorneringOffsets.csv"), error);
    ASSERT_EQ(error, "");
    // The comparison is on the whole text, so even a change of number format in the generator
    // needs the table written again.
    EXPECT_EQ(trackgen::AISettingsTable(offsets), Read(ZORVEX_ASSETS_DIR "/tables/AIDriverSettings.csv"));
}

// Samples of one class and track: offset, seed, level, fastest, median.
std::vector<OffsetSample> Slot(std::initializer_list<std::tuple<float, std::uint32_t, int, float, float>> rows)
{
    // Car and track are the same in each sample, so the rows compete for the single key AMod_ZVM.
    std::vector<OffsetSample> samples;
    for (const auto& [offset, seed, level, fastest, median] : rows) {
        samples.push_back({offset, seed, "AMod", "ZVM", level, fastest, median});
    }
    return samples;
}

TEST(CorneringOffsets, TheChoiceKeepsEveryLevelInsideTheBandOnEverySeed)
{
    std::vector<OffsetSample> samples;
    for (int level = 0; level < 4; ++level) {
        // Faster with the offset; harder levels a little faster at the same offset.
        for (const float offset : {-0.2f, -0.1f, 0.0f, 0.1f}) {
            for (const std::uint32_t seed : {1u, 2u}) {
                // Easy at offset 0 on seed 1 has a median of 1.40; Insane at 0.1 on seed 2 has
                // 1.40 - 0.03 - 0.09 + 0.01 = 1.29. Seed 2 is slightly slower, so the two races of
                // an offset differ.
                const float median = 1.40f - 0.3f * offset - 0.03f * static_cast<float>(level) + (seed == 2 ? 0.01f : 0.0f);
                samples.push_back({offset, seed, "AMod", "ZVM", level, median - 0.15f, median});
            }
        }
    }
    // Insane at -0.1 is in the band on seed 1 only: a lucky race is no choice.
    for (OffsetSample& sample : samples) {
        // The fastest lap would have been 1.35 - 0.15 = 1.20. The offset is compared with a
        // tolerance because -0.1 has no exact float form.
        if (sample.level == 3 && std::abs(sample.offset + 0.1f) < 1e-3f && sample.seed == 2) sample.fastest = 1.05f;
    }
    const trackgen::CorneringChoice choice = trackgen::ChooseCorneringOffsets(samples);
    ASSERT_EQ(choice.offsets.count("AMod_ZVM"), 1u);
    const auto& chosen = choice.offsets.at("AMod_ZVM");
    // One car on one track with four difficulties makes four slots.
    EXPECT_EQ(choice.slots, 4);
    EXPECT_EQ(choice.slotsInBand, 4);
    for (int level = 0; level < 4; ++level) {
        // Guards against an empty pass: if the chosen offset matched no sample, the margin check
        // would not run at all.
        bool found = false;
        for (const OffsetSample& sample : samples) {
            if (sample.level != level || std::abs(sample.offset - chosen[static_cast<std::size_t>(level)]) > 1e-3f) continue;
            found = true;
            // A margin of zero or more means inside the band. It must hold for both seeds, not for
            // their average.
            EXPECT_GE(trackgen::BandMargin(sample.fastest, sample.median), 0.0f) << level << " seed " << sample.seed;
        }
        EXPECT_TRUE(found) << level;
    }
    // Insane must have passed over -0.1, the offset spoilt on seed 2.
    EXPECT_GT(std::abs(chosen[3] + 0.1f), 1e-3f);
}

TEST(CorneringOffsets, AHarderLevelNeverCornersSlowerThanAnEasierOne)
{
    // Easy was measured at +0.2 only (factor 1.3); alone, Medium would take -0.2 (factor 1.0),
    // whose median lap is its target.
    const auto samples = Slot({{0.2f, 1, 0, 1.20f, 1.37f},
                               {-0.2f, 1, 1, 1.20f, 1.345f}, {0.1f, 1, 1, 1.20f, 1.30f},
                               {0.0f, 1, 2, 1.2f, 1.32f}, {0.0f, 1, 3, 1.2f, 1.295f}});
    const auto choice = trackgen::ChooseCorneringOffsets(samples);
    const auto& chosen = choice.offsets.at("AMod_ZVM");
    // Medium's base factor is 1.2, so +0.1 gives 1.3, level with Easy. Equal factors are allowed;
    // only a drop is not.
    EXPECT_FLOAT_EQ(chosen[1], 0.1f);
    for (int level = 1; level < 4; ++level) {
        // The offsets alone can't be compared, as each level has its own base factor. The 1e-4
        // absorbs rounding where two sums are meant to be equal, as with Easy and Medium here.
        EXPECT_GE(trackgen::BaseCorneringFactor(level) + chosen[static_cast<std::size_t>(level)] + 1e-4f,
                  trackgen::BaseCorneringFactor(level - 1) + chosen[static_cast<std::size_t>(level - 1)])
            << level;
    }
    // Keeping the order costs no slot its place in the band.
    EXPECT_EQ(choice.slotsInBand, 4);
}

TEST(CorneringOffsets, SafelyInsideTheBandTheLevelsSpreadTowardsTheirMedianTargets)
{
    // At every level both offsets keep the race well inside the band: the slower one suits
    // Easy, the faster one Insane; a third offset nearer Easy's target but too near the band's
    // edge on one seed is passed over.
    std::vector<OffsetSample> samples;
    for (int level = 0; level < 4; ++level) {
        for (const std::uint32_t seed : {1u, 2u}) {
            samples.push_back({-0.1f, seed, "AMod", "ZVM", level, 1.20f, 1.36f});
            samples.push_back({0.1f, seed, "AMod", "ZVM", level, 1.14f, 1.30f});
            // Only seed 2 comes near the edge, with a median of 1.395 against 1.37 on seed 1, so
            // the worse seed has to decide.
            samples.push_back({-0.2f, seed, "AMod", "ZVM", level, 1.22f, seed == 1 ? 1.37f : 1.395f});
        }
    }
    const auto chosen = trackgen::ChooseCorneringOffsets(samples).offsets.at("AMod_ZVM");
    // Only the two end levels are pinned down; Medium and Hard may take either offset.
    EXPECT_FLOAT_EQ(chosen[0], -0.1f);
    EXPECT_FLOAT_EQ(chosen[3], 0.1f);
}

TEST(CorneringOffsets, SamplesWithBadRowsAreRefused)
{
    std::string error;
    const auto samples = trackgen::ReadOffsetSamples(
        "Offset,Seed,Car,Track,Difficulty,Fastest,Median\n-0.1,2,AMod,ZVM,Insane,1.15,1.3\n", error);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].level, 3);
    EXPECT_EQ(samples[0].seed, 2u);
    // In turn: a missing median, an offset that is no number, a fastest lap of zero, and a
    // negative seed, which must not wrap round to a large unsigned value.
    for (const char* row : {"-0.1,2,AMod,ZVM,Insane,1.15", "x,2,AMod,ZVM,Insane,1.15,1.3", "0,2,AMod,ZVM,Insane,0,1.3",
                            "0,-2,AMod,ZVM,Insane,1.1,1.3"}) {
        std::string bad;
        EXPECT_TRUE(trackgen::ReadOffsetSamples(std::string("Offset,Seed\n") + row + "\n", bad).empty()) << row;
        EXPECT_NE(bad.find("row 2"), std::string::npos) << row;
    }
}

} // namespace
