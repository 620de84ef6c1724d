#pragma once

#include "foundation/PlayerStatistics.h"
#include "platform/storage/AtomicFile.h"

#include <filesystem>
#include <string>
#include <string_view>

// The statistics file "PlayerStatistics.json". Each write is atomic, so an interrupted save
// leaves the old file or the new one; a file that cannot be read or parsed is moved aside as
// "PlayerStatistics.json.bak" before defaults replace it.
class PlayerStatisticsFile {
public:
    static constexpr std::string_view RESOURCES_PATH = "/{0}.json";
    static constexpr std::string_view JSON_FILE_NAME = "PlayerStatistics";

    enum class ReadResult { NoFile, Loaded, Unreadable };

    explicit PlayerStatisticsFile(std::filesystem::path folder, storage::FileOps ops = storage::FileOps::Posix());

    // The data folder followed by "/PlayerStatistics.json" (the manager's _path).
    std::string FilePath() const;

    // Writes the whole tree; false (logged) when the file could not be written.
    bool Save(const PlayerStatistics& stats);
    ReadResult Read(PlayerStatistics& stats);

private:
    std::filesystem::path folder_;
    storage::FileOps ops_;
};
