/*
 * Checks the file layer under the saved data: where the data folder lies and with which rights it
 * is made, how a file is replaced as a whole, how text is read, and how an unusable file is kept
 * as a backup. The tests work in temporary folders. The write tests replace single system calls in
 * a FileOps table to make one step fail or fall short, while the other steps run on the real file
 * system. Environment variables belong to the whole process, so a scoped helper puts them back.
 */
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "tests/storage/TestSupport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {

using storage::FileOps;
using storage::ReadOutcome;
using storage::WriteFileAtomic;
using storagetest::ReadAll;
using storagetest::TempFolder;
using storagetest::WriteAll;
namespace fs = std::filesystem;

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The name is kept as a pointer and used
    // again in the destructor, so it must outlive the object, as the literals passed here do.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the setenv below may change or free the text that getenv
            // pointed to.
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // No old value means that the variable did not exist, so it is removed again instead of being
    // left set.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, PrefersOverrideThenXdgThenHomeAndCreatesIt)
{
    TempFolder temp;
    {
        ScopedEnv data("ZORVEX_DATA_DIR", (temp.Path() / "override").c_str());
        // Both variables are set, so the test shows which one wins. The override is used exactly
        // as given, while the XDG path below gets a "zorvex2" folder of its own.
        ScopedEnv xdg("XDG_DATA_HOME", (temp.Path() / "xdg").c_str());
        EXPECT_EQ(storage::DataFolder(), temp.Path() / "override");
        EXPECT_TRUE(fs::is_directory(temp.Path() / "override"));
    }
    {
        ScopedEnv data("ZORVEX_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", (temp.Path() / "xdg").c_str());
        EXPECT_EQ(storage::DataFolder(), temp.Path() / "xdg" / "zorvex2");
    }
    {
        ScopedEnv data("ZORVEX_DATA_DIR", "");
        // Without an XDG path the folder falls back to .local/share under HOME, and the missing
        // levels in between are made too.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (temp.Path() / "home").c_str());
        EXPECT_EQ(storage::DataFolder(), temp.Path() / "home" / ".local" / "share" / "zorvex2");
        EXPECT_TRUE(fs::is_directory(temp.Path() / "home" / ".local" / "share" / "zorvex2"));
    }
}

// The folder holds the credential key: only its user may list or enter it. Folders above it that
// had to be made keep the ordinary rights.
TEST(DataFolder, IsCreatedPrivate)
{
    TempFolder temp;
    ScopedEnv data("ZORVEX_DATA_DIR", (temp.Path() / "parent" / "data").c_str());
    // Fixes the mask so that the result does not depend on who runs the test. With 022 an ordinary
    // new folder gets 0777 & ~022 = 0755, so the 0700 of the data folder must be asked for, while
    // its parent stays readable by others.
    const mode_t oldMask = ::umask(022);
    ASSERT_EQ(storage::DataFolder(), temp.Path() / "parent" / "data");
    EXPECT_EQ(fs::status(temp.Path() / "parent" / "data").permissions(), fs::perms::owner_all);
    EXPECT_NE(fs::status(temp.Path() / "parent").permissions() & fs::perms::others_read, fs::perms::none);

    // A write that finds the folder gone makes it again the same way.
    fs::remove_all(temp.Path() / "parent" / "data");
    ASSERT_TRUE(WriteFileAtomic(temp.Path() / "parent" / "data" / "PlayerPrefs.json", "{}"));
    EXPECT_EQ(fs::status(temp.Path() / "parent" / "data").permissions(), fs::perms::owner_all);
    ::umask(oldMask);
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary)
{
    TempFolder temp;
    fs::path file = temp / "Data.json";
    ASSERT_TRUE(WriteFileAtomic(file, "first"));
    ASSERT_TRUE(WriteFileAtomic(file, "second, longer"));
    EXPECT_EQ(ReadAll(file), "second, longer");
    // Counts the entries instead of looking for a name, so a temporary file left under another
    // name would be noticed too.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}

TEST(AtomicWrite, CreatesAMissingFolder)
{
    TempFolder temp;
    fs::path file = temp / "gone" / "Data.json";
    ASSERT_TRUE(WriteFileAtomic(file, "text"));
    EXPECT_EQ(ReadAll(file), "text");
}

// A write that fails at any step, including half-way through the data, leaves the old file
// whole and no temporary file behind.
TEST(AtomicWrite, AFailureAtAnyStepKeepsTheOldFile)
{
    // A row names the step and carries a function that replaces this one call in the table.
    struct Case {
        const char* step;
        void (*breakIt)(FileOps&);
    };
    const Case cases[] = {
        {"open", [](FileOps& ops) { ops.open = [](const char*, int, mode_t) { errno = EACCES; return -1; }; }},
        {"write midway",
         [](FileOps& ops) {
             // Taken out before the member is replaced; calling ops.write from inside the new
             // function would call itself.
             auto real = ops.write;
             // The counter lives in the lambda, hence mutable. The first call writes half of what
             // it is given, 2048 bytes if that is the whole text, and the call for the rest fails
             // as on a full disk. The failure thus comes with data already written.
             ops.write = [real, calls = 0](int fd, const void* data, size_t size) mutable -> ssize_t {
                 if (++calls > 1) {
                     errno = ENOSPC;
                     return -1;
                 }
                 return real(fd, data, size / 2);
             };
         }},
        {"fsync", [](FileOps& ops) { ops.fsync = [](int) { errno = EIO; return -1; }; }},
        {"close",
         [](FileOps& ops) {
             // Closes the descriptor for real before reporting the error, or the test itself would
             // leak it.
             ops.close = [](int fd) {
                 ::close(fd);
                 errno = EIO;
                 return -1;
             };
         }},
        {"rename", [](FileOps& ops) { ops.rename = [](const char*, const char*) { errno = EXDEV; return -1; }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // A new folder and a new table for each row, so that a broken step or a leftover file does
        // not reach the next one.
        TempFolder temp;
        fs::path file = temp / "Data.json";
        WriteAll(file, "old and valid");
        FileOps ops = FileOps::Posix();
        c.breakIt(ops);

        storage::WriteOutcome outcome = WriteFileAtomic(file, std::string(4096, 'n'), ops);

        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.error.empty());
        EXPECT_EQ(ReadAll(file), "old and valid");
        EXPECT_FALSE(fs::exists(temp / "Data.json.tmp"));
    }
}

TEST(AtomicWrite, AShortWriteIsContinued)
{
    TempFolder temp;
    fs::path file = temp / "Data.json";
    FileOps ops = FileOps::Posix();
    auto real = ops.write;
    // Passes on at most 3 bytes at a time. The 21 characters then need seven calls, each starting
    // where the last one stopped.
    ops.write = [real](int fd, const void* data, size_t size) { return real(fd, data, size > 3 ? 3 : size); };
    ASSERT_TRUE(WriteFileAtomic(file, "a text of some length", ops));
    EXPECT_EQ(ReadAll(file), "a text of some length");
}

TEST(ReadTextFile, MissingReadAndByteOrderMark)
{
    TempFolder temp;
    EXPECT_EQ(storage::ReadTextFile(temp / "none.json").status, ReadOutcome::Status::Missing);

    // The three bytes in front are the UTF-8 byte order mark, which must not be part of the text
    // handed back.
    WriteAll(temp / "bom.json", "\xEF\xBB\xBF{}");
    ReadOutcome read = storage::ReadTextFile(temp / "bom.json");
    EXPECT_EQ(read.status, ReadOutcome::Status::Read);
    EXPECT_EQ(read.text, "{}");
}

TEST(ReadTextFile, AReadOnlyFileIsReadAndMadeWritableForItsOwner)
{
    TempFolder temp;
    fs::path file = temp / "ro.json";
    WriteAll(file, "{}");
    // Starts at 0440. Reading adds the owner's write bit and leaves the group's right alone, which
    // gives 0640.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);

    ReadOutcome read = storage::ReadTextFile(file);

    EXPECT_EQ(read.status, ReadOutcome::Status::Read);
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReadTextFile, AnUnreadableFileFails)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    TempFolder temp;
    fs::path file = temp / "locked.json";
    WriteAll(file, "{}");
    fs::permissions(file, fs::perms::none);
    // Failed, not Missing: the file is there, and a caller must be able to tell the two apart
    // before it writes a new one.
    EXPECT_EQ(storage::ReadTextFile(file).status, ReadOutcome::Status::Failed);
}

// A folder where the file should be (made by hand, or left by a broken copy) is reported, not
// thrown, and can be moved aside like a file that cannot be opened.
TEST(ReadTextFile, AFolderInPlaceOfTheFileFailsAndIsMovedAside)
{
    TempFolder temp;
    fs::create_directory(temp / "Data.json");
    storagetest::LogCapture log;
    ReadOutcome read = storage::ReadTextFile(temp / "Data.json");
    EXPECT_EQ(read.status, ReadOutcome::Status::Failed);
    EXPECT_NE(read.error.find("Data.json"), std::string::npos) << read.error;
    // The whole folder moves to the backup name, which frees the path for a proper file.
    EXPECT_TRUE(storage::KeepAsBackup(temp / "Data.json"));
    EXPECT_TRUE(fs::is_directory(temp / "Data.json.bak"));
    EXPECT_FALSE(fs::exists(temp / "Data.json"));
}

TEST(KeepAsBackup, CopiesTheFileAndReplacesAnOlderBackup)
{
    TempFolder temp;
    fs::path file = temp / "Data.json";
    // The literal is split because a hex escape takes in every hex digit that follows: the "b" of
    // "broken" would otherwise join \xBF.
    WriteAll(file, "\xEF\xBB\xBF" "broken {");
    WriteAll(temp / "Data.json.bak", "older");
    storagetest::LogCapture log;

    EXPECT_TRUE(storage::KeepAsBackup(file));

    EXPECT_EQ(ReadAll(file), "\xEF\xBB\xBF" "broken {"); // in place until a new file replaces it
    EXPECT_EQ(ReadAll(temp / "Data.json.bak"), "\xEF\xBB\xBF" "broken {");
    EXPECT_TRUE(log.Contains("Data.json.bak"));
}

TEST(KeepAsBackup, MovesAFileThatCannotBeOpened)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root opens every file";
    }
    TempFolder temp;
    fs::path file = temp / "Data.json";
    WriteAll(file, "locked");
    fs::permissions(file, fs::perms::none);
    // The content cannot be copied without the right to read it, so the file is renamed, which
    // needs rights on the folder and not on the file. Unlike a readable file, it is gone from its
    // old place.
    EXPECT_TRUE(storage::KeepAsBackup(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(temp / "Data.json.bak"));
}

} // namespace
