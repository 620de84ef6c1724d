// Runs of the real binary that other processes act on: a signal stopping a run, and a second game
// started on a data folder that one already uses.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A script that waits far longer than any test runs: a script's waits are bounded one by one,
// so the long wait is many of them.
void WriteLongScript(const fs::path& path)
{
    std::ofstream script(path);
    for (int i = 0; i < 100; ++i) script << "wait 3600\n";
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "zorvex-run-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The game on a data folder, its output (both streams) in a file.
class Game {
public:
    Game(const fs::path& dataFolder, const std::vector<std::string>& arguments, const fs::path& output)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("ZORVEX_DATA_DIR", dataFolder.c_str(), 1);
            std::FILE* out = std::freopen(output.c_str(), "w", stdout);
            if (!out || ::dup2(::fileno(stdout), 2) < 0) ::_exit(126);
            std::vector<char*> argv{const_cast<char*>(ZORVEX_BINARY)};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(ZORVEX_BINARY, argv.data());
            ::_exit(127);
        }
    }
    ~Game()
    {
        if (pid_ > 0 && !exitCode_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void Signal(int signal) const { ::kill(pid_, signal); }

    // The exit code once the game ended within the limit (-1 when a signal killed it).
    std::optional<int> Wait(std::chrono::milliseconds limit)
    {
        WaitFor([this] {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }, limit);
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// A running script and a race both stop at the signal with the shell's code for it, well before
// they would have ended; the script's game shuts down as at a quit, saving its preferences.
TEST(RunControl, SignalsStopAScriptAndARaceCleanly)
{
    struct Case {
        std::vector<std::string> arguments;
        int signal;
    };
    TempFolder temp;
    WriteLongScript(temp.Path() / "long.script");
    const std::vector<Case> cases = {
        {{"--headless", "--script", (temp.Path() / "long.script").string()}, SIGTERM},
        {{"--headless", "--script", (temp.Path() / "long.script").string()}, SIGINT},
        {{"race", "--track", "RichmondRaceway", "--laps", "1000", "--ai", "3"}, SIGINT},
    };
    for (const Case& c : cases) {
        const fs::path data = temp.Path() / ("data" + std::to_string(&c - cases.data()));
        const fs::path output = temp.Path() / "output.txt";
        Game game(data, c.arguments, output);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(output).find("countdown") != std::string::npos ||
                                         fs::exists(data / "PlayerPrefs.json"); },
                            20s))
            << c.arguments.front() << ": " << ReadAll(output);
        game.Signal(c.signal);
        EXPECT_EQ(game.Wait(10s), 128 + c.signal) << c.arguments.front() << ": " << ReadAll(output);
        EXPECT_NE(ReadAll(output).find("stopped"), std::string::npos) << ReadAll(output);
    }
}

// Two games saving into one folder overwrite each other's files; the second one says so and
// leaves the folder to the first.
TEST(RunControl, ASecondGameOnOneDataFolderRunsWithoutWriting)
{
    TempFolder temp;
    const fs::path data = temp.Path() / "data";
    WriteLongScript(temp.Path() / "long.script");
    Game first(data, {"--headless", "--script", (temp.Path() / "long.script").string()}, temp.Path() / "first.txt");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(data / "PlayerPrefs.json"); }, 20s)) << ReadAll(temp.Path() / "first.txt");

    // Each game saves its preferences as it boots; the second one's saves are refused.
    Game second(data, {"--headless", "--frames", "900"}, temp.Path() / "second.txt");
    EXPECT_EQ(second.Wait(20s), 0);
    const std::string said = ReadAll(temp.Path() / "second.txt");
    EXPECT_NE(said.find("Another game is running on the data folder"), std::string::npos) << said;
    EXPECT_NE(said.find("in use by another running game"), std::string::npos) << said;
    EXPECT_EQ(said.find("Save to file complete."), std::string::npos) << said;

    // Once the first game has ended, the folder is free again.
    first.Signal(SIGTERM);
    ASSERT_TRUE(first.Wait(10s));
    Game third(data, {"--headless", "--frames", "900"}, temp.Path() / "third.txt");
    EXPECT_EQ(third.Wait(20s), 0);
    const std::string thirdSaid = ReadAll(temp.Path() / "third.txt");
    EXPECT_EQ(thirdSaid.find("Another game"), std::string::npos) << thirdSaid;
    EXPECT_NE(thirdSaid.find("Save to file complete."), std::string::npos) << thirdSaid;
}

} // namespace
