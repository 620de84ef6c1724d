#pragma once

// Runs the real zorvex binary on a data folder of its own and keeps its standard output.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace binarytest {

struct RunResult {
    int exitCode = -1;
    std::string out; // standard output only
};

inline RunResult RunZorvex(const std::string& arguments)
{
    RunResult run;
    // A data folder of its own, never the player's (the game writes its files and its backend's there).
    std::string folder = (std::filesystem::temp_directory_path() / "zorvex-binary-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return run;
    std::string command = "ZORVEX_DATA_DIR='" + folder + "' " + std::string(ZORVEX_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 256> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return run;
}

} // namespace binarytest
