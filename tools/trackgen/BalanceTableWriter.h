#pragma once

// Writes the two shipped balance tables: the computer-driver settings for every track, car
// class and difficulty, and the time-trial lap ranges. A range is the middle half of the best
// laps measured in a twenty-car race at that difficulty (tools/trackgen/MeasuredLaps.csv),
// never faster than the next easier level's; a class and track without a measurement falls
// back to multiples of the lap model's estimate. Easy is the slowest, Insane the fastest.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trackgen {

inline constexpr const char* kAISettingsTableName = "AIDriverSettings";
inline constexpr const char* kTimeTrialTableName = "TimeTrialTimes";

// Added to the cornering-factor range of one slot, by "Car_Track" and difficulty (0 Easy ..
// 3 Insane): the field's pace on each track and class is set from measured races
// (tools/trackgen/calibrate_cornering.sh), the difficulty's range is where it starts from.
using CorneringOffsets = std::map<std::string, std::array<float, 4>>;
// Rows Car,Track,Difficulty,CorneringOffset; a missing row is 0, a bad row is an error.
CorneringOffsets ReadCorneringOffsets(const std::string& text, std::string& error);
std::string CorneringOffsetsText(const CorneringOffsets& offsets);
// The lowest cornering factor a driver of that difficulty draws before the slot's offset.
float BaseCorneringFactor(int level);

std::string AISettingsTable(const CorneringOffsets& offsets = {});

// The comma-separated cells of one line of the generator's CSV files (no quoting in them).
std::vector<std::string> CsvCells(const std::string& line);
// Empty with an error text when a track file does not load.
std::string TimeTrialTable(const std::filesystem::path& tracksDir, std::string& error,
                           const std::filesystem::path& measuredLaps = {});

struct LapRange {
    float shortest = 0.0f;
    float longest = 0.0f;
};

// The measured rows by "Car_Track" and difficulty (0 Easy .. 3 Insane); a missing file reads
// as no measurement, a bad row is an error.
using MeasuredLaps = std::map<std::string, std::array<std::optional<LapRange>, 4>>;
MeasuredLaps ReadMeasuredLaps(const std::string& text, std::string& error);

// Orders the four ranges Easy slowest to Insane fastest: each bound is at most the easier
// level's, and every range keeps a width of at least a twentieth of a second.
std::array<LapRange, 4> OrderedRanges(std::array<LapRange, 4> ranges);

} // namespace trackgen
