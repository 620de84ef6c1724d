#include "tools/trackgen/BalanceTableWriter.h"

#include "foundation/BalanceTables.h"
#include "foundation/DriversSettings.h"
#include "foundation/EnumReflection.h"
#include "race/TrackFile.h"
#include "tools/trackgen/LapTimeModel.h"
#include "tools/trackgen/TrackShapes.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>
#include <cmath>
#include <map>

namespace trackgen {

namespace {

using GameConstants::AIDifficulty;
using GameConstants::CarTypes;
using GameConstants::Tracks;

// Ranges set per difficulty, Easy to Insane (some are the same at every level); every other field
// keeps the record's default in every slot.
struct DifficultyRange {
    std::string_view minField;
    std::string_view maxField;
    std::array<float, 4> min;
    std::array<float, 4> max;
};

// Measured in fields of twenty (all classes, all tracks): the pace gained in corners ends near a
// cornering factor of 1.45 (the driver's grip is the measured grip over 1.5); above it the cars
// slide and collect each other and the field gets slower, so every level sits at or below it and
// the easier levels give up corner speed and brake earlier.
const std::array kDifficultyRanges = {
    DifficultyRange{"CorneringSpeedFactorMin", "CorneringSpeedFactorMax", {1.10f, 1.20f, 1.30f, 1.40f},
                    {1.18f, 1.28f, 1.38f, 1.48f}},
    DifficultyRange{"AggressivenessOnBrakeMin", "AggressivenessOnBrakeMax", {1.30f, 1.20f, 1.10f, 1.0f},
                    {1.45f, 1.35f, 1.25f, 1.15f}},
    DifficultyRange{"humanErrorMin", "humanErrorMax", {0.04f, 0.02f, 0.01f, 0.0f}, {0.08f, 0.05f, 0.03f, 0.01f}},
    // How far a pass moves the aim point off the line. Near 1 the passes in a pack of twenty
    // add up to lane changes that cost the whole pack time (the spread between a race's fastest
    // and median lap grows by about a sixth) and crashes; a third of it still gives some two
    // hundred passes a race.
    DifficultyRange{"overtakeFactorMin", "overtakeFactorMax", {0.2f, 0.25f, 0.3f, 0.35f}, {0.3f, 0.35f, 0.4f, 0.45f}},
    // The return to the line moves the aim point this far from where the car already is, every
    // physics step. The record's few centimetres leave the aim where the car is: a car moved off
    // the line by a pass, a car alongside or a slide keeps its new lane and in the turns ends up
    // in the infield or against the wall (a fifth of the time off the track, twice the respawns).
    DifficultyRange{"backToLineIncrementMin", "backToLineIncrementMax", {0.8f, 0.8f, 0.8f, 0.8f},
                    {0.9f, 0.9f, 0.9f, 0.9f}},
};

// Without a measurement: time-trial laps as multiples of the class's corrected estimated
// computer lap (the median measured lap): {shortest, longest}.
constexpr std::array<std::array<float, 2>, 4> kTimeTrialFactors = {{
    {0.94f, 1.04f}, // Easy
    {0.92f, 1.02f}, // Medium
    {0.90f, 1.00f}, // Hard
    {0.88f, 0.98f}, // Insane
}};

bool IsDataRow(const std::string& line, std::string_view header)
{
    return !line.empty() && line.front() != '#' && !line.starts_with(header);
}

bool ParseNumber(const std::string& cell, float& value)
{
    return std::from_chars(cell.data(), cell.data() + cell.size(), value).ec == std::errc();
}

// The class, track and difficulty that open a row of `size` cells; the difficulty when all three
// name members.
std::optional<AIDifficulty> SlotLevel(const std::vector<std::string>& cells, std::size_t size)
{
    if (cells.size() != size || !zorvex::EnumFromName<CarTypes>(cells[0]) || !zorvex::EnumFromName<Tracks>(cells[1])) {
        return std::nullopt;
    }
    return zorvex::EnumFromName<AIDifficulty>(cells[2]);
}

} // namespace

std::vector<std::string> CsvCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream text(line);
    for (std::string cell; std::getline(text, cell, ',');) {
        cells.push_back(cell);
    }
    return cells;
}

CorneringOffsets ReadCorneringOffsets(const std::string& text, std::string& error)
{
    CorneringOffsets offsets;
    std::stringstream lines(text);
    int row = 0;
    for (std::string line; std::getline(lines, line);) {
        ++row;
        if (!IsDataRow(line, "Car,")) continue;
        const std::vector<std::string> cells = CsvCells(line);
        const auto level = SlotLevel(cells, 4);
        float offset = 0.0f;
        // A driver's cornering factor scales its grip; it has to stay well above nothing.
        if (!level || !ParseNumber(cells[3], offset) || !(std::abs(offset) <= 1.0f)) {
            error = fmt::format("cornering offsets, row {0}: '{1}' is not Car,Track,Difficulty,Offset (-1 to 1)", row,
                                line);
            return {};
        }
        auto [entry, added] = offsets.try_emplace(cells[0] + "_" + cells[1]);
        if (added) entry->second.fill(0.0f);
        entry->second[static_cast<std::size_t>(*level)] = offset;
    }
    return offsets;
}

std::string CorneringOffsetsText(const CorneringOffsets& offsets)
{
    std::string text = "# Added to the cornering-factor range of each class, track and difficulty in\n"
                       "# assets/tables/AIDriverSettings.csv; written by tools/trackgen/calibrate_cornering.sh.\n"
                       "Car,Track,Difficulty,CorneringOffset\n";
    for (const auto& car : zorvex::EnumMembers<CarTypes>()) {
        for (const auto& track : zorvex::EnumMembers<Tracks>()) {
            const auto found = offsets.find(fmt::format("{0}_{1}", car.name, track.name));
            for (const auto& level : zorvex::EnumMembers<AIDifficulty>()) {
                const float offset = found == offsets.end() ? 0.0f : found->second[static_cast<std::size_t>(level.value)];
                text += fmt::format("{0},{1},{2},{3}\n", car.name, track.name, level.name, offset);
            }
        }
    }
    return text;
}

float BaseCorneringFactor(int level)
{
    return kDifficultyRanges.front().min.at(static_cast<std::size_t>(level));
}

std::string AISettingsTable(const CorneringOffsets& offsets)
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
    // Slots run by track, then class, then difficulty, as in the header.
    std::vector<std::array<float, 4>> slotOffsets;
    for (const auto& track : zorvex::EnumMembers<Tracks>()) {
        for (const auto& car : zorvex::EnumMembers<CarTypes>()) {
            const auto found = offsets.find(fmt::format("{0}_{1}", car.name, track.name));
            slotOffsets.push_back(found == offsets.end() ? std::array<float, 4>{} : found->second);
        }
    }
    const DifficultyRange& cornering = kDifficultyRanges.front();
    for (const auto& field : DriversSettings::FloatFields()) {
        text += '\n';
        text += field.name;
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
            if (field.name == cornering.minField || field.name == cornering.maxField) {
                // Rounded so the table shows 1.25, not 1.2500001.
                const float offset = slotOffsets[static_cast<std::size_t>(slot / GameConstants::AIDIFFICULTY_LENGTH)]
                                                [static_cast<std::size_t>(level)];
                value = std::round((value + offset) * 1000.0f) / 1000.0f;
            }
            text += fmt::format(",{0}", value);
        }
    }
    return text + "\n";
}

MeasuredLaps ReadMeasuredLaps(const std::string& text, std::string& error)
{
    MeasuredLaps laps;
    std::stringstream lines(text);
    int row = 0;
    for (std::string line; std::getline(lines, line);) {
        ++row;
        if (!IsDataRow(line, "Car,")) continue;
        const std::vector<std::string> cells = CsvCells(line);
        const auto level = SlotLevel(cells, 6);
        float q1 = 0.0f, q3 = 0.0f;
        if (!level || !ParseNumber(cells[3], q1) || !ParseNumber(cells[5], q3) || q1 <= 0.0f || q3 < q1) {
            error = fmt::format("measured laps, row {0}: '{1}' is not Car,Track,Difficulty,Q1,Median,Q3", row, line);
            return {};
        }
        laps[cells[0] + "_" + cells[1]][static_cast<int>(*level)] = LapRange{q1, q3};
    }
    return laps;
}

std::array<LapRange, 4> OrderedRanges(std::array<LapRange, 4> ranges)
{
    constexpr float kNarrowest = 0.05f;
    for (std::size_t level = 0; level < ranges.size(); ++level) {
        LapRange& range = ranges[level];
        if (level > 0) {
            range.shortest = std::min(range.shortest, ranges[level - 1].shortest);
            range.longest = std::min(range.longest, ranges[level - 1].longest);
        }
        range.longest = std::max(range.longest, range.shortest + kNarrowest);
    }
    return ranges;
}

std::string TimeTrialTable(const std::filesystem::path& tracksDir, std::string& error,
                           const std::filesystem::path& measuredLaps)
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
    MeasuredLaps measured;
    if (!measuredLaps.empty()) {
        std::ifstream file(measuredLaps);
        std::stringstream text;
        text << file.rdbuf();
        measured = ReadMeasuredLaps(text.str(), error);
        if (!error.empty()) {
            error = measuredLaps.string() + ": " + error;
            return {};
        }
    }
    std::string text = "Car,Track,EasyMin,EasyMax,MediumMin,MediumMax,HardMin,HardMax,InsaneMin,InsaneMax\n";
    for (const auto& car : zorvex::EnumMembers<CarTypes>()) {
        for (const auto& track : zorvex::EnumMembers<Tracks>()) {
            const float lap = CorrectedLapTime(ShapeOf(track.value),
                                               EstimateLapTime(tracks.at(track.value),
                                                               CarClassModels()[static_cast<int>(car.value)], parameters.gravity));
            const auto found = measured.find(fmt::format("{0}_{1}", car.name, track.name));
            std::array<LapRange, 4> ranges;
            for (std::size_t level = 0; level < ranges.size(); ++level) {
                const bool have = found != measured.end() && found->second[level].has_value();
                ranges[level] = have ? *found->second[level]
                                     : LapRange{lap * kTimeTrialFactors[level][0], lap * kTimeTrialFactors[level][1]};
            }
            text += fmt::format("{0},{1}", car.name, track.name);
            for (const LapRange& range : OrderedRanges(ranges)) {
                text += fmt::format(",{0:.2f},{1:.2f}", range.shortest, range.longest);
            }
            text += "\n";
        }
    }
    return text;
}

} // namespace trackgen
