#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace storage {

// The application's persistent data folder: $ZORVEX_DATA_DIR, else $XDG_DATA_HOME/zorvex2,
// else ~/.local/share/zorvex2. The folder is created when it does not exist yet, readable by its
// user only (it holds the credential key); a folder that cannot be created is logged and its path
// returned all the same, so that the writes that follow fail (and log) in the ordinary way.
std::filesystem::path DataFolder();

// Creates `folder` (mode 0700) and any missing folders above it (with the ordinary rights). A
// folder that exists already is left as it is.
void CreatePrivateFolder(const std::filesystem::path& folder, std::error_code& error);

// One running game per data folder: two that save into one folder overwrite each other's files.
// The first game to claim the folder holds its lock file until it ends (a crash releases it too);
// a second one is told so and then runs without writing there: every write into the folder is
// refused (see WriteRefusal) for the rest of the run.
enum class FolderClaim {
    Claimed,  // this process holds the folder
    InUse,    // another process holds it: writes into it are refused
    Unlocked, // the lock file cannot be made (a read-only folder): nothing is refused
};
FolderClaim ClaimDataFolder(const std::filesystem::path& folder);
// Gives a claim up, and lifts the refusal of writes (the end of the process does it too).
void ReleaseDataFolder();

// Why a file at `path` must not be written (the folder is another game's), empty when it may be.
std::string WriteRefusal(const std::filesystem::path& path);

} // namespace storage
