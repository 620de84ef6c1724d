// Online rooms in whole game processes, driven from the home screen by scripts: one game on the
// relay it embeds, and three games on one zorvex-relay.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The exit code stays -1 if the pipe cannot be opened or the shell does not exit normally, for
// instance on a signal.
struct ShellRun {
    int exitCode = -1;
    std::string output;
};

// Runs the command through popen and reads until the pipe closes, so it blocks until the output
// ends.
ShellRun Shell(const std::string& command)
{
    ShellRun run;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) run.output.append(buffer.data(), got);
    // release() gives up ownership first, so the pipe is closed once. pclose waits for the command
    // and returns its status, which the deleter would throw away; the deleter only serves an exit
    // by exception.
    const int status = ::pclose(pipe.release());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Keeps spaces and shell characters in a path literal. The text itself must hold no single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

} // namespace

TEST(OnlineRoomsScript, AFirstStartReachesTheLobbyCreatesARaceAndLeavesIt)
{
    // mkdtemp overwrites the six X in place, so it needs this writable string, which afterwards
    // holds the real folder name.
    std::string folder = (std::filesystem::temp_directory_path() / "zorvex-rooms-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const ShellRun run = Shell("ZORVEX_DATA_DIR=" + Quoted(folder) + " " + ZORVEX_BINARY + " --headless --script " +
                          Quoted(std::string(ZORVEX_SOURCE_DIR) + "/tests/multiplayer/data/LobbyFromHome.script") + " 2>/dev/null");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("actions held"), std::string::npos) << run.output;
}

TEST(OnlineRoomsScript, AHostAndTwoGuestsInSeparateGamesMeetAndStartOnOneRelay)
{
    const ShellRun run = Shell("ZORVEX_GAME=" + Quoted(ZORVEX_BINARY) + " ZORVEX_RELAY=" + Quoted(ZORVEX_RELAY_BINARY) +
                          " ZORVEX_BACKEND=" + Quoted(ZORVEX_BACKEND_BINARY) + " " + ZORVEX_SOURCE_DIR + "/scripts/online-rooms");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Every game ends on the loading screen of the race the host started.
    std::size_t held = 0;
    // Counts each occurrence by resuming one character past the last. The total must be exactly 3,
    // one for each game.
    for (std::size_t at = run.output.find("screen: LoadingScreen"); at != std::string::npos;
         at = run.output.find("screen: LoadingScreen", at + 1)) {
        ++held;
    }
    EXPECT_EQ(held, 3u) << run.output;
}

TEST(OnlineRoomsCommandLine, ARelayIsAHostAndAPort)
{
    // The port must be a whole number from 1 to 65535: 0, 65536 and "77x" are refused, as are a
    // missing port and an empty host.
    struct Case {
        const char* address;
        bool ok;
    } cases[] = {{"127.0.0.1:7777", true}, {"relay.example.org:9", true}, {"127.0.0.1", false}, {":7777", false},
                 {"host:0", false},        {"host:65536", false},       {"host:77x", false}, {"host:", false}};
    for (const Case& c : cases) {
        const app::Options options = app::ParseCommandLine({"--relay", c.address});
        EXPECT_EQ(!options.error, c.ok) << c.address;
        if (c.ok) {
            EXPECT_EQ(options.relayAddress.value_or(""), c.address);
        }
    }
}
