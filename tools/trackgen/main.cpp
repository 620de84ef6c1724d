// trackgen: writes assets/tracks/<Track>.json for every track, or checks the written files.
//
//   trackgen [DIR]          generate into DIR (default: the source tree's assets/tracks)
//   trackgen --check [DIR]  print one line per track and exit non-zero on a broken invariant
//   trackgen --estimates [DIR] print the lap model's estimate per track and class
//   trackgen --tables [DIR] write the two balance tables (default: the source tree's
//                           assets/tables) from the shipped tracks
//   trackgen --tables --offsets FILE   the same with other cornering offsets than the shipped
//                           tools/trackgen/CorneringOffsets.csv
//   trackgen --choose-offsets SAMPLES  choose the cornering offsets from measured races and
//                           write tools/trackgen/CorneringOffsets.csv

#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "race/TrackFile.h"
#include "tools/trackgen/BalanceTableWriter.h"
#include "tools/trackgen/CorneringChoice.h"
#include "tools/trackgen/LapTimeModel.h"
#include "tools/trackgen/TrackCheck.h"
#include "tools/trackgen/TrackShapes.h"
#include "tools/trackgen/TrackSizing.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

// A layout that fails to build or write is reported and counted, but the remaining ones are still
// generated. One failure is enough for exit code 1.
int Generate(const std::filesystem::path& directory)
{
    std::filesystem::create_directories(directory);
    const trackgen::GeneratorParameters parameters;
    int failures = 0;
    for (const trackgen::TrackShape& shape : trackgen::TrackShapes()) {
        const trackgen::SizedTrack sized = trackgen::SizeTrack(shape, parameters);
        const std::string_view name = zorvex::EnumName(shape.track);
        // This test comes before the write, so a failed build leaves a file already in the
        // directory as it was.
        if (!sized.built.error.empty()) {
            fmt::print(stderr, "{0}: {1}\n", name, sized.built.error);
            ++failures;
            continue;
        }
        const auto path = directory / (std::string(name) + ".json");
        if (const std::string error = WriteTrackFile(path, sized.built.data); !error.empty()) {
            fmt::print(stderr, "{0}\n", error);
            ++failures;
            continue;
        }
        fmt::print("{0:<21} {1:<16} scale {2:5.1f}  length {3:6.1f} m  lap ratio {4:.2f} - {5:.2f}\n", name,
                   shape.kind, sized.scale, sized.built.length, sized.lowestRatio, sized.highestRatio);
    }
    return failures == 0 ? 0 : 1;
}

// Goes through the Tracks enum and not the directory listing, so other files in the directory are
// ignored. Each track gets its line even after an earlier one failed, and any failure makes the
// exit code 1.
int Check(const std::filesystem::path& directory)
{
    int failures = 0;
    for (const auto& member : zorvex::EnumMembers<GameConstants::Tracks>()) {
        const auto path = directory / (std::string(member.name) + ".json");
        const TrackFileResult loaded = ReadTrackFile(path);
        if (!loaded) {
            fmt::print("{0:<21} FAILED: {1}\n", member.name, loaded.error);
            ++failures;
            continue;
        }
        // The name stored inside the file must match the enum name that the path was made from.
        // This catches a valid track file saved under another track's name, which would otherwise
        // load and could pass CheckTrack.
        if (loaded.track->track != member.name) {
            fmt::print("{0:<21} FAILED: the file names the track '{1}'\n", member.name, loaded.track->track);
            ++failures;
            continue;
        }
        const trackgen::TrackReport report = trackgen::CheckTrack(*loaded.track);
        if (report.problem.empty()) {
            fmt::print("{0}  OK\n", report.summary);
        } else {
            fmt::print("{0}  FAILED: {1}\n", report.summary, report.problem);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// The lap model's estimate for every class on the shipped tracks, to set against measured laps.
int Estimates(const std::filesystem::path& directory)
{
    // Only the default gravity is used from these parameters; the tracks are taken from the files
    // at the size they have.
    const trackgen::GeneratorParameters parameters;
    for (const auto& track : zorvex::EnumMembers<GameConstants::Tracks>()) {
        const TrackFileResult loaded = ReadTrackFile(directory / (std::string(track.name) + ".json"));
        // Unlike Check, this stops at the first file that cannot be loaded, after the lines of the
        // earlier tracks have been printed.
        if (!loaded) {
            fmt::print(stderr, "{0}\n", loaded.error);
            return 1;
        }
        for (const auto& car : zorvex::EnumMembers<GameConstants::CarTypes>()) {
            // This is the raw estimate, without CorrectedLapTime. The layout's correction is a
            // measured lap divided by this value, so printing a corrected lap here would build the
            // old factor into a new one. LapRatios does apply the correction, so its ratios differ
            // from those printed here.
            const float lap = trackgen::EstimateLapTime(*loaded.track, trackgen::CarClassModels()[static_cast<int>(car.value)],
                                                        parameters.gravity);
            // The columns are track, class, lap in seconds and lap divided by the minimum lap
            // time. A 15 s lap against a 12 s minimum prints 15.000 and 1.2500.
            fmt::print("{0} {1} {2:.3f} {3:.4f}\n", track.name, car.name, lap,
                       lap / trackgen::TargetMinimumLapTime(track.value, car.value));
        }
    }
    return 0;
}

// Replaces the whole file and returns false, with a message, when it cannot be opened or written.
bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps line endings exactly as they are in the text on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Output is buffered, so a full disk may show up only when the buffer is written out. Flushing
    // first lets the test below see that failure, which the destructor would swallow.
    file.flush();
    if (!file) {
        fmt::print(stderr, "cannot write {0}\n", path.string());
        return false;
    }
    fmt::print("wrote {0}\n", path.string());
    return true;
}

// Gives nullopt when the file cannot be opened, and an empty string for an empty file. Tables
// treats both alike through value_or, while ChooseOffsets refuses the first.
std::optional<std::string> ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The offsets and the time trial table are both obtained before anything is written, so an error
// in either leaves the existing tables untouched.
int Tables(const std::filesystem::path& directory, const std::filesystem::path& offsetsFile)
{
    std::string error;
    // No offsets file: every slot keeps its difficulty's range.
    const trackgen::CorneringOffsets offsets =
        trackgen::ReadCorneringOffsets(ReadText(offsetsFile).value_or(std::string()), error);
    if (!error.empty()) {
        fmt::print(stderr, "{0}: {1}\n", offsetsFile.string(), error);
        return 1;
    }
    // The tracks come from the default track directory even when a DIR was given, because with
    // --tables DIR names only the place for the output.
    const std::string timeTrials = trackgen::TimeTrialTable(TRACKGEN_DEFAULT_DIR, error, TRACKGEN_MEASURED_LAPS);
    if (!error.empty()) {
        fmt::print(stderr, "{0}\n", error);
        return 1;
    }
    std::filesystem::create_directories(directory);
    // The && skips the second table when the first cannot be written. If only the second fails,
    // the first has already been replaced.
    const bool written =
        WriteText(directory / (std::string(trackgen::kAISettingsTableName) + ".csv"), trackgen::AISettingsTable(offsets)) &&
        WriteText(directory / (std::string(trackgen::kTimeTrialTableName) + ".csv"), timeTrials);
    return written ? 0 : 1;
}

// Reads the race samples, chooses offsets from them and merges the choice into the shipped offsets
// file. That file is both input and output, so it must be read in full before WriteText truncates
// it.
int ChooseOffsets(const std::filesystem::path& samplesFile)
{
    const std::optional<std::string> text = ReadText(samplesFile);
    if (!text) {
        fmt::print(stderr, "cannot read {0}\n", samplesFile.string());
        return 1;
    }
    std::string error;
    const std::vector<trackgen::OffsetSample> samples = trackgen::ReadOffsetSamples(*text, error);
    if (!error.empty()) {
        fmt::print(stderr, "{0}: {1}\n", samplesFile.string(), error);
        return 1;
    }
    const trackgen::CorneringChoice choice = trackgen::ChooseCorneringOffsets(samples);
    // Classes and tracks that were not measured keep their offsets.
    trackgen::CorneringOffsets offsets =
        trackgen::ReadCorneringOffsets(ReadText(TRACKGEN_CORNERING_OFFSETS).value_or(std::string()), error);
    if (!error.empty()) {
        fmt::print(stderr, "{0}: {1}\n", TRACKGEN_CORNERING_OFFSETS, error);
        return 1;
    }
    // Only the slots in the choice are overwritten, each with its whole set of levels; the others
    // go back to the file as read.
    for (const auto& [slot, levels] : choice.offsets) offsets[slot] = levels;
    if (!WriteText(TRACKGEN_CORNERING_OFFSETS, trackgen::CorneringOffsetsText(offsets))) return 1;
    fmt::print("{0} of {1} slots in {2}-{3} x MIN_LAP_TIME on every measured seed\n", choice.slotsInBand, choice.slots,
               trackgen::kLapBandLow, trackgen::kLapBandHigh);
    return 0;
}

} // namespace

// Parses all arguments first and then runs one mode, in the order choose-offsets, tables,
// estimates, check, generate. The exit code is 2 for bad usage, 1 for a failed run and 0 for
// success.
int main(int argc, char** argv)
{
    bool check = false;
    bool tables = false;
    bool estimates = false;
    bool understood = true;
    std::filesystem::path directory;
    std::filesystem::path offsets = TRACKGEN_CORNERING_OFFSETS;
    std::filesystem::path samples;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The option takes the next argument whatever it looks like, even one starting with a
        // dash. Without a next argument it falls through to the dash test below and ends in the
        // usage message.
        if ((argument == "--offsets" || argument == "--choose-offsets") && i + 1 < argc) {
            (argument == "--offsets" ? offsets : samples) = argv[++i];
        } else if (argument == "--check") {
            check = true;
        } else if (argument == "--estimates") {
            estimates = true;
        } else if (argument == "--tables") {
            tables = true;
        } else if (argument.starts_with("-") || !directory.empty()) {
            // Reached by an unknown option and also by a second directory, since only one is
            // accepted.
            understood = false;
        } else {
            directory = argument;
        }
    }
    if (!understood || (check && tables)) {
        fmt::print(stderr, "usage: trackgen [--check | --tables [--offsets FILE] | --choose-offsets SAMPLES] [DIR]\n");
        return 2;
    }
    // An empty path stands for an option that was not given.
    if (!samples.empty()) {
        return ChooseOffsets(samples);
    }
    // Has to come before the default below, because an omitted DIR means the tables directory here
    // and the tracks directory in the remaining modes.
    if (tables) {
        return Tables(directory.empty() ? std::filesystem::path(TRACKGEN_TABLES_DIR) : directory, offsets);
    }
    if (directory.empty()) {
        directory = TRACKGEN_DEFAULT_DIR;
    }
    if (estimates) {
        return Estimates(directory);
    }
    return check ? Check(directory) : Generate(directory);
}
