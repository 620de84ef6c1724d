#pragma once

// A temporary data folder for the tests of the stored records, with a log capture and a count
// of the writes that reach each file.

#include "platform/storage/AtomicFile.h"
#include "tests/storage/TestSupport.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace storedstate {

class DataFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("ZORVEX_DATA_DIR")) {
            oldDataDir_ = old;
        }
        ::setenv("ZORVEX_DATA_DIR", folder.Path().c_str(), 1);
    }
    void TearDown() override
    {
        oldDataDir_ ? ::setenv("ZORVEX_DATA_DIR", oldDataDir_->c_str(), 1) : ::unsetenv("ZORVEX_DATA_DIR");
    }

    // File operations that count the completed writes per file name and can be told to fail
    // the next writes half-way through the data.
    storage::FileOps CountingOps()
    {
        storage::FileOps ops = storage::FileOps::Posix();
        auto realRename = ops.rename;
        ops.rename = [this, realRename](const char* from, const char* to) {
            int result = realRename(from, to);
            if (result == 0) {
                ++(*writes)[std::filesystem::path(to).filename().string()];
            }
            return result;
        };
        auto realWrite = ops.write;
        ops.write = [this, realWrite](int fd, const void* data, size_t size) -> ssize_t {
            if (*failWrites) {
                if (size > 1) {
                    realWrite(fd, data, size / 2); // part of the text reaches the disk, then the failure
                }
                errno = ENOSPC;
                return -1;
            }
            return realWrite(fd, data, size);
        };
        return ops;
    }

    int Writes(const std::string& fileName) const
    {
        auto found = writes->find(fileName);
        return found == writes->end() ? 0 : found->second;
    }

    storagetest::TempFolder folder;
    storagetest::LogCapture log;
    std::shared_ptr<std::map<std::string, int>> writes = std::make_shared<std::map<std::string, int>>();
    std::shared_ptr<bool> failWrites = std::make_shared<bool>(false);

private:
    std::optional<std::string> oldDataDir_;
};

inline std::string Golden(const std::string& name)
{
    return storagetest::ReadAll(std::filesystem::path(ZORVEX_TEST_DATA_DIR) / name);
}

// Set to regenerate a golden file from the current output (then review the diff by hand).
inline bool UpdateGoldens()
{
    return std::getenv("ZORVEX_UPDATE_GOLDENS") != nullptr;
}

} // namespace storedstate
