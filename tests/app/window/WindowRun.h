#pragma once

// What the window tests share: a game run whose output is read line by line as it runs (the
// test sends real X input when a line says the game is ready for it), shell commands, and
// pixels of a screenshot. The test defines ZORVEX_BINARY and ZORVEX_SOURCE_DIR.

#include "platform/render/Image.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace windowtest {

namespace fs = std::filesystem;

inline bool Have(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A fresh folder for one run, its data folder holding the test preferences of a returning player.
inline fs::path ReturningPlayerFolder(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("zorvex-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    fs::copy_file(fs::path(ZORVEX_SOURCE_DIR) / "tests/shell/data/PlayerPrefs.json", folder / "data/PlayerPrefs.json");
    return folder;
}

inline int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game, its output read line by line as it runs.
class Game {
public:
    Game(const std::string& arguments, const fs::path& data)
    {
        const std::string command = "ZORVEX_DATA_DIR='" + data.string() + "' " + ZORVEX_BINARY + " " + arguments + " 2>/dev/null";
        pipe_ = ::popen(command.c_str(), "r");
    }
    ~Game() { Close(); }
    int Close()
    {
        if (!pipe_) return exitCode_;
        // Read to the end first: the game's last lines must not meet a closed pipe.
        while (Next()) {
        }
        const int status = ::pclose(pipe_);
        pipe_ = nullptr;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }
    // Reads until a line starts with the text; false when the game ended first.
    bool WaitFor(const std::string& start)
    {
        while (const char* line = Next()) {
            if (std::string(line).starts_with(start)) return true;
        }
        return false;
    }
    const std::string& output() const { return output_; }

private:
    const char* Next()
    {
        if (!pipe_ || !std::fgets(line_.data(), static_cast<int>(line_.size()), pipe_)) return nullptr;
        output_ += line_.data();
        return line_.data();
    }

    FILE* pipe_ = nullptr;
    int exitCode_ = -1;
    std::array<char, 512> line_{};
    std::string output_;
};

struct Pixel {
    int r, g, b;
};

inline Pixel At(const render::Image& image, float x, float y)
{
    const std::size_t column = static_cast<std::size_t>(x), row = static_cast<std::size_t>(y);
    const std::uint8_t* p = &image.pixels[(row * static_cast<std::size_t>(image.width) + column) * 4];
    return {p[0], p[1], p[2]};
}

inline bool Same(Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12; }

} // namespace windowtest
