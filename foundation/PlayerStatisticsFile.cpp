/*
 * Saves the play record as JSON text and reads it back, turning the outcome of a read into one of
 * three results. Both directions take the path from FilePath and the text form from the
 * PlayerStatisticsExtension functions. Failures are logged and reported by the return value, and a
 * failed read leaves the caller's record as it was.
 */
#include "foundation/PlayerStatisticsFile.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>

PlayerStatisticsFile::PlayerStatisticsFile(std::filesystem::path folder, storage::FileOps ops)
    : folder_(std::move(folder)), ops_(std::move(ops))
{
}

std::string PlayerStatisticsFile::FilePath() const
{
    return fmt::format("{0}{1}", folder_.string(), fmt::format(fmt::runtime(RESOURCES_PATH), JSON_FILE_NAME));
}

bool PlayerStatisticsFile::Save(const PlayerStatistics& stats)
{
    const std::string text = PlayerStatisticsExtension::Serialize(stats);
    if (storage::WriteOutcome written = storage::WriteFileAtomic(FilePath(), text, ops_); !written) {
        engine::Log::Error("Failed saving Stats to disk. Error: {0}", written.error);
        return false;
    }
    engine::Log::Message("Save to file complete");
    return true;
}

PlayerStatisticsFile::ReadResult PlayerStatisticsFile::Read(PlayerStatistics& stats)
{
    const std::filesystem::path path = FilePath();
    storage::ReadOutcome read = storage::ReadTextFile(path);
    // No file is the normal state before the first save, so it is neither logged as an error nor
    // backed up.
    if (read.status == storage::ReadOutcome::Status::Missing) {
        return ReadResult::NoFile;
    }
    if (read.status == storage::ReadOutcome::Status::Failed) {
        engine::Log::Error("Failed reading {0}: {1}", path.string(), read.error);
        storage::KeepAsBackup(path);
        return ReadResult::Unreadable;
    }
    engine::Log::Message("Parsing Stats: {0}", read.text);
    storage::ReadReport report = PlayerStatisticsExtension::Deserialize(stats, read.text);
    if (!report.parsed) {
        engine::Log::Error("Failed parsing {0}: {1}", path.string(), report.error);
        storage::KeepAsBackup(path);
        return ReadResult::Unreadable;
    }
    // The text parsed but its report is not clean: what was read is used, and the file is kept as
    // a backup because the next save replaces it.
    if (!report.Clean()) {
        storage::KeepAsBackup(path);
    }
    return ReadResult::Loaded;
}
