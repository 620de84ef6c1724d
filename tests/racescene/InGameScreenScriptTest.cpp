// The in-race screen reached as a player reaches it: the game binary, a script of actions from
// the home screen, an empty data folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(InGameScreenScript, FromTheHomeScreenTheRaceShowsItsGridCountdownAndButtons)
{
    const fs::path data = fs::temp_directory_path() / ("zorvex-ingame-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string command = "ZORVEX_DATA_DIR='" + data.string() + "' " + ZORVEX_BINARY + " --headless --script '" +
                                (fs::path(ZORVEX_TEST_DATA_DIR) / "InGameScreen.script").string() + "' 2>/dev/null";
    std::string out;
    int exitCode = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::remove_all(data);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_NE(out.find("screen: LoadingScreen\nscreen: InGame\nscreen: PauseMenu\n"), std::string::npos) << out;
}

} // namespace
