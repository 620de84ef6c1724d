/*
 * Picks the folder the game saves into, creates it for its user alone, and lets one process at a
 * time hold it through an flock on a file inside. DataFolder yields the path, ClaimDataFolder
 * tries the lock and records the outcome in one process-wide Claim, and WriteRefusal reads that
 * record to tell a writer whether its target lies in a folder held elsewhere. Nothing is refused
 * before a claim has failed, so the claim has to come ahead of the first write.
 */
#include "platform/storage/DataFolder.h"

#include "platform/engine/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace storage {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockFileName = "zorvex.lock";

// An unset variable and one set to nothing both give an empty path, which sends ChooseFolder on to
// its next candidate.
fs::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    return value;
}

fs::path ChooseFolder()
{
    if (auto dir = FromEnvironment("ZORVEX_DATA_DIR"); !dir.empty()) {
        return dir;
    }
    if (auto dir = FromEnvironment("XDG_DATA_HOME"); !dir.empty()) {
        return dir / "zorvex2";
    }
    if (auto home = FromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / "zorvex2";
    }
    // No home at all (a bare service account): fall back to the working folder.
    std::error_code ignored;
    return fs::current_path(ignored) / "zorvex2";
}

// The process's claim on its data folder: the lock file held open, or the folder another game
// holds. One per process, as the lock itself is.
struct Claim {
    int fd = -1;
    fs::path refusedFolder; // not empty while another game holds the folder
};

Claim& TheClaim()
{
    static Claim claim;
    return claim;
}

fs::path Normal(const fs::path& path)
{
    // Symbolic links are resolved for the part of the path that exists, so a file not written yet
    // can still be compared with the refused folder.
    std::error_code ignored;
    fs::path normal = fs::weakly_canonical(fs::absolute(path, ignored), ignored);
    if (normal.empty()) {
        normal = path.lexically_normal();
    }
    // "/data/x/" ends in an empty component, which would spoil the comparison in WriteRefusal;
    // parent_path turns it into "/data/x".
    return normal.has_filename() ? normal : normal.parent_path();
}

} // namespace

void CreatePrivateFolder(const fs::path& folder, std::error_code& error)
{
    error.clear();
    if (fs::is_directory(folder, error)) {
        return;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        fs::create_directories(folder.parent_path(), error);
        if (error) {
            return;
        }
    }
    // EEXIST is no failure: another process may have made the folder since the check above.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
    }
}

fs::path DataFolder()
{
    fs::path folder = ChooseFolder();
    std::error_code error;
    CreatePrivateFolder(folder, error);
    if (error) {
        engine::Log::Error("Cannot create the data folder {0}: {1}", folder.string(), error.message());
    }
    return folder;
}

FolderClaim ClaimDataFolder(const fs::path& folder)
{
    // An flock belongs to the open file, not the process, so a lock still held from an earlier
    // claim would make this one look like another game's.
    ReleaseDataFolder();
    const fs::path lockPath = folder / kLockFileName;
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor and holding the
    // lock after the game ends.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return FolderClaim::Unlocked;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        TheClaim().fd = fd;
        return FolderClaim::Claimed;
    }
    // Saved first, because close may overwrite errno.
    const int reason = errno;
    ::close(fd);
    if (reason != EWOULDBLOCK) {
        return FolderClaim::Unlocked;
    }
    TheClaim().refusedFolder = Normal(folder);
    engine::Log::Warning("Another game is running on the data folder {0}: this one runs without saving.",
                         folder.string());
    return FolderClaim::InUse;
}

void ReleaseDataFolder()
{
    Claim& claim = TheClaim();
    if (claim.fd >= 0) {
        ::close(claim.fd);
    }
    // Closing the descriptor drops the lock, while the lock file stays on disk; the fresh Claim
    // also clears refusedFolder.
    claim = Claim{};
}

std::string WriteRefusal(const fs::path& path)
{
    const fs::path& refused = TheClaim().refusedFolder;
    if (refused.empty()) {
        return {};
    }
    const fs::path target = Normal(path);
    // Compares whole components: a refused /data/x covers /data/x/a.json and /data/x itself, but
    // not /data/xy/a.json.
    if (std::mismatch(refused.begin(), refused.end(), target.begin(), target.end()).first != refused.end()) {
        return {};
    }
    return "the data folder " + refused.string() + " is in use by another running game";
}

} // namespace storage
