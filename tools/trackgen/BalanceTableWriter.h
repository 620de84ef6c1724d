#pragma once

// Writes the two shipped balance tables: the computer-driver settings for every track, car
// class and difficulty, and the time-trial lap ranges, taken from the estimated computer lap
// of each class on each shipped track (Easy slowest, Insane fastest).

#include <filesystem>
#include <string>

namespace trackgen {

inline constexpr const char* kAISettingsTableName = "AIDriverSettings";
inline constexpr const char* kTimeTrialTableName = "TimeTrialTimes";

std::string AISettingsTable();
// Empty with an error text when a track file does not load.
std::string TimeTrialTable(const std::filesystem::path& tracksDir, std::string& error);

} // namespace trackgen
