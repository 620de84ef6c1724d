#include "tools/trackgen/BalanceTableWriter.h"

#include "foundation/BalanceTables.h"
#include "foundation/DriversSettings.h"
#include "race/TrackFile.h"
#include "tools/trackgen/LapTimeModel.h"
#include "tools/trackgen/TrackShapes.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <map>

namespace trackgen {

namespace {

using GameConstants::AIDifficulty;
using GameConstants::CarTypes;
using GameConstants::Tracks;

// Ranges that change with the difficulty, Easy to Insane; every other field keeps the record's
// default in every slot.
struct DifficultyRange {
    std::string_view minField;
    std::string_view maxField;
    std::array<float, 4> min;
    std::array<float, 4> max;
};

const std::array kDifficultyRanges = {
    DifficultyRange{"CorneringSpeedFactorMin", "CorneringSpeedFactorMax", {1.30f, 1.40f, 1.50f, 1.58f},
                    {1.40f, 1.50f, 1.60f, 1.68f}},
    DifficultyRange{"AggressivenessOnBrakeMin", "AggressivenessOnBrakeMax", {1.25f, 1.15f, 1.0f, 0.95f},
                    {1.45f, 1.3f, 1.2f, 1.1f}},
    DifficultyRange{"humanErrorMin", "humanErrorMax", {0.04f, 0.02f, 0.01f, 0.0f}, {0.08f, 0.05f, 0.03f, 0.01f}},
    DifficultyRange{"overtakeFactorMin", "overtakeFactorMax", {0.8f, 0.9f, 1.0f, 1.05f}, {0.9f, 1.0f, 1.1f, 1.2f}},
};

// Time-trial laps as multiples of the class's estimated computer lap: {shortest, longest}.
constexpr std::array<std::array<float, 2>, 4> kTimeTrialFactors = {{
    {1.12f, 1.18f}, // Easy
    {1.07f, 1.12f}, // Medium
    {1.03f, 1.07f}, // Hard
    {1.00f, 1.03f}, // Insane
}};

} // namespace

std::string AISettingsTable()
{
    std::string text = "Field";
    for (const auto& track : zorvex::EnumMembers<Tracks>()) {
        for (const auto& car : zorvex::EnumMembers<CarTypes>()) {
            for (const auto& level : zorvex::EnumMembers<AIDifficulty>()) {
                text += fmt::format(",{0}_{1}_{2}", track.name, car.name, level.name);
            }
        }
    }
    text += "\nsubTrackChoosedMode";
    for (int slot = 0; slot < BalanceTables::SLOT_COUNT; ++slot) {
        text += ",Fastest";
    }
    const DriversSettings defaults;
    for (const auto& field : DriversSettings::FloatFields()) {
        text += "\n" + std::string(field.name);
        for (int slot = 0; slot < BalanceTables::SLOT_COUNT; ++slot) {
            const int level = slot % GameConstants::AIDIFFICULTY_LENGTH;
            float value = defaults.*field.member;
            for (const DifficultyRange& range : kDifficultyRanges) {
                if (field.name == range.minField) {
                    value = range.min[level];
                } else if (field.name == range.maxField) {
                    value = range.max[level];
                }
            }
            text += fmt::format(",{0}", value);
        }
    }
    return text + "\n";
}

std::string TimeTrialTable(const std::filesystem::path& tracksDir, std::string& error)
{
    const GeneratorParameters parameters;
    std::map<Tracks, TrackData> tracks;
    for (const auto& track : zorvex::EnumMembers<Tracks>()) {
        TrackFileResult loaded = ReadTrackFile(tracksDir / (std::string(track.name) + ".json"));
        if (!loaded) {
            error = loaded.error;
            return {};
        }
        tracks.emplace(track.value, std::move(*loaded.track));
    }
    std::string text = "Car,Track,EasyMin,EasyMax,MediumMin,MediumMax,HardMin,HardMax,InsaneMin,InsaneMax\n";
    for (const auto& car : zorvex::EnumMembers<CarTypes>()) {
        for (const auto& track : zorvex::EnumMembers<Tracks>()) {
            const float lap = EstimateLapTime(tracks.at(track.value), CarClassModels()[static_cast<int>(car.value)],
                                              parameters.gravity);
            text += fmt::format("{0},{1}", car.name, track.name);
            for (const auto& factors : kTimeTrialFactors) {
                text += fmt::format(",{0:.2f},{1:.2f}", lap * factors[0], lap * factors[1]);
            }
            text += "\n";
        }
    }
    return text;
}

} // namespace trackgen
