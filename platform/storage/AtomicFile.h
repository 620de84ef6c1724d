#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace storage {

// The system calls a file write is made of. Production code uses the POSIX ones; a test swaps
// one of them for a call that fails (after writing part of the data, say) to prove that a write
// interrupted at any point leaves the old file in place. Each returns what its POSIX namesake
// returns and sets errno on failure.
struct FileOps {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;

    static FileOps Posix();
};

struct WriteOutcome {
    bool ok = false;
    std::string error; // the failure's text when !ok

    explicit operator bool() const { return ok; }
};

// Replaces `path` with `contents` so that a reader (or the next start after a crash) sees either
// the old file or the whole new one, never a part: the text goes to a temporary file in the same
// folder, is flushed to the disk, and is then renamed over the target.
WriteOutcome WriteFileAtomic(const std::filesystem::path& path, std::string_view contents,
                             const FileOps& ops = FileOps::Posix(), mode_t mode = 0644);

struct ReadOutcome {
    enum class Status { Missing, Read, Failed };
    Status status = Status::Missing;
    std::string text;  // UTF-8, without a byte-order mark
    std::string error; // the failure's text when Failed
};

// Reads a whole text file. A read-only file is made writable for its owner first (its other
// permission bits stay), so that the saves that follow a read can replace it.
ReadOutcome ReadTextFile(const std::filesystem::path& path);

// "<file>.bak" beside `path`.
std::filesystem::path BackupPath(const std::filesystem::path& path);

// Keeps a file that could not be read or parsed as "<file>.bak" (replacing an older backup)
// before defaults replace it, so that the player's data can still be recovered by hand. The
// file is copied, so it stays in place until a whole new one replaces it; one that cannot be
// opened is moved aside instead. Logs and returns false when neither worked.
bool KeepAsBackup(const std::filesystem::path& path);

} // namespace storage
