/*
 * Gives tests a disposable folder, a recorder of log messages and whole-file byte input and
 * output. The folder and the recorder work by scope: the constructor sets up and the destructor
 * undoes it, so a test left early by a failed assertion still cleans up. Destroying a recorder
 * installs an empty handler and does not bring back one that was set before it.
 */
#pragma once

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace storagetest {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-storage-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // A test may have taken the owner's rights from the folder, which would stop the removal.
        // The error code keeps the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Every log line written while the object lives.
class LogCapture {
public:
    LogCapture()
    {
        engine::Log::SetHandler([this](engine::LogType type, const std::string& message) {
            lines.push_back({type, message});
        });
    }
    ~LogCapture() { engine::Log::SetHandler({}); }

    struct Line {
        engine::LogType type;
        std::string text;
    };
    std::vector<Line> lines;

    bool Contains(const std::string& part) const
    {
        for (const Line& line : lines) {
            if (line.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string All() const
    {
        std::string all;
        for (const Line& line : lines) {
            all += line.text + "\n";
        }
        return all;
    }
};

inline std::string ReadAll(const std::filesystem::path& path)
{
    // A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace storagetest
