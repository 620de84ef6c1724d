#include "platform/storage/AtomicFile.h"

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace storage {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(std::string_view step, int code)
{
    return std::string(step) + ": " + std::strerror(code);
}

// Makes the rename itself durable; a failure here cannot undo the write and is not reported.
void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileOps FileOps::Posix()
{
    FileOps ops;
    ops.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    ops.write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    ops.fsync = [](int fd) { return ::fsync(fd); };
    ops.close = [](int fd) { return ::close(fd); };
    ops.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    return ops;
}

WriteOutcome WriteFileAtomic(const fs::path& path, std::string_view contents, const FileOps& ops,
                             mode_t mode)
{
    if (std::string refusal = WriteRefusal(path); !refusal.empty()) {
        return {false, refusal};
    }
    // The data folder is created on demand, also when it vanished while the game ran.
    std::error_code folderError;
    if (!path.parent_path().empty()) {
        CreatePrivateFolder(path.parent_path(), folderError);
    }

    fs::path temporary = path;
    temporary += ".tmp";
    // A temporary file left by a crash during an earlier write is stale: start afresh.
    ::unlink(temporary.c_str());

    int fd = ops.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return {false, ErrnoText("open " + temporary.string(), errno)};
    }

    auto fail = [&](std::string_view step) {
        WriteOutcome outcome{false, ErrnoText(step, errno)};
        ops.close(fd);
        ::unlink(temporary.c_str());
        return outcome;
    };

    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ops.write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return fail("write");
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (ops.fsync(fd) != 0) {
        return fail("fsync");
    }
    if (ops.close(fd) != 0) {
        WriteOutcome outcome{false, ErrnoText("close", errno)};
        ::unlink(temporary.c_str());
        return outcome;
    }
    if (ops.rename(temporary.c_str(), path.c_str()) != 0) {
        WriteOutcome outcome{false, ErrnoText("rename", errno)};
        ::unlink(temporary.c_str());
        return outcome;
    }
    SyncFolder(path.parent_path());
    return {true, {}};
}

ReadOutcome ReadTextFile(const fs::path& path)
{
    ReadOutcome outcome;
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        // A path through a plain file names no file either.
        const bool missing = !error || error == std::errc::no_such_file_or_directory ||
                             error == std::errc::not_a_directory;
        outcome.status = missing ? ReadOutcome::Status::Missing : ReadOutcome::Status::Failed;
        outcome.error = missing ? std::string() : error.message();
        return outcome;
    }
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none && WriteRefusal(path).empty()) {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
        if (error) {
            engine::Log::Warning("Cannot make {0} writable: {1}", path.string(), error.message());
        }
    }

    if (fs::is_directory(status)) {
        // Reading a folder as a stream throws rather than failing.
        outcome.status = ReadOutcome::Status::Failed;
        outcome.error = path.string() + " is a folder, not a file";
        return outcome;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        outcome.status = ReadOutcome::Status::Failed;
        outcome.error = ErrnoText("open " + path.string(), errno);
        return outcome;
    }
    outcome.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        outcome.status = ReadOutcome::Status::Failed;
        outcome.error = "read " + path.string() + " failed";
        outcome.text.clear();
        return outcome;
    }
    if (outcome.text.starts_with("\xEF\xBB\xBF")) {
        outcome.text.erase(0, 3);
    }
    outcome.status = ReadOutcome::Status::Read;
    return outcome;
}

fs::path BackupPath(const fs::path& path)
{
    fs::path backup = path;
    backup += ".bak";
    return backup;
}

bool KeepAsBackup(const fs::path& path)
{
    fs::path backup = BackupPath(path);
    if (std::string refusal = WriteRefusal(backup); !refusal.empty()) {
        engine::Log::Error("Could not keep {0} as {1}: {2}", path.string(), backup.string(), refusal);
        return false;
    }
    // The copy is as private as the file (a damaged key file stays readable by its user only).
    struct stat info {};
    const mode_t mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0600;
    // A copy leaves the file in place until a whole new one replaces it, so a save that fails
    // afterwards cannot leave the player with no file at all.
    std::error_code ignored;
    std::ifstream in;
    if (!fs::is_directory(path, ignored)) {
        in.open(path, std::ios::binary);
    }
    if (in.is_open() && in) {
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.bad()) {
            if (WriteOutcome copied = WriteFileAtomic(backup, bytes, FileOps::Posix(), mode); copied) {
                engine::Log::Warning("Kept a copy of the unreadable file {0} as {1}.", path.string(), backup.string());
                return true;
            }
        }
    }
    // A file that cannot even be opened can still be moved aside.
    if (::rename(path.c_str(), backup.c_str()) != 0) {
        engine::Log::Error("Could not keep {0} as {1}: {2}", path.string(), backup.string(), std::strerror(errno));
        return false;
    }
    engine::Log::Warning("Kept the unreadable file {0} as {1}.", path.string(), backup.string());
    return true;
}

} // namespace storage
