/*
 * Runs the built game binary as a child process and judges its race command from outside, by exit
 * code and printed text alone. RunZorvex passes the arguments through a shell and captures one of
 * the two output streams, and the tests then search that text for countdown lines, classification
 * rows and summaries. No state is shared between runs, so two runs with the same seed can be
 * compared directly.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct RunResult {
    // Stays -1 when the process could not be started or did not exit normally, so it cannot be
    // mistaken for a real exit code.
    int exitCode = -1;
    std::string out; // standard output, or standard error only
};

enum class Stream { Out, Err };

RunResult RunZorvex(const std::string& arguments, Stream stream = Stream::Out)
{
    RunResult run;
    // The order of the redirections matters for Stream::Err: standard error is first pointed at
    // the pipe, and only then is standard output thrown away. The other way round, both would end
    // up in /dev/null.
    const std::string command =
        std::string(ZORVEX_BINARY) + " " + arguments + (stream == Stream::Out ? " 2>/dev/null" : " 2>&1 >/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 256> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
    // Closing comes after the pipe has been read to its end, and it waits for the child, which
    // yields the status.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    // Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(RaceCommand, ASeededRaceClassifiesEveryCarAndRepeatsByteForByte)
{
    const std::string arguments = "race --track RichmondRaceway --car SuperLateModel --ai 19 --laps 1 --seed 7";
    const RunResult first = RunZorvex(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    // The trailing " at" closes the number, and "countdown 1 at" does not match inside "countdown
    // -1 at", so the counts stay separate.
    for (const char* count : {"countdown 1 at", "countdown 2 at", "countdown 3 at", "countdown 4 at", "race start at",
                              "countdown -1 at"}) {
        EXPECT_EQ(Count(first.out, count), 1) << count;
    }
    // The newline ties the number to the start of a row, so a 20 inside a time or a name does not
    // count. 19 computer cars and the player give 20 rows and no row 21.
    EXPECT_NE(first.out.find("\n20   "), std::string::npos) << "20 cars classified:\n" << first.out;
    EXPECT_EQ(first.out.find("\n21   "), std::string::npos);
    EXPECT_EQ(RunZorvex(arguments).out, first.out);
}

TEST(RaceCommand, RefusesBadArgumentsWithoutRacing)
{
    for (const char* arguments : {"race --track Nowhere", "race --track ZVM --laps 0", "race --track ZVM --car Bus",
                                  "race --track ZVM --ai -1", "race --track ZVM --ai 21", "race --track ZVM --start flying",
                                  "race --laps 3", "race --all-tracks --tracks ''", "race --all-tracks --tracks ZVM,,TheClip"}) {
        const RunResult run = RunZorvex(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        // A refusal leaves standard output empty. The reason goes to standard error, which is why
        // the last check runs the command again on the other stream.
        EXPECT_TRUE(run.out.empty()) << arguments;
    }
    EXPECT_NE(RunZorvex("race --track ZVM --ai 21", Stream::Err).out.find("--ai needs a whole number from 0 to 20"),
              std::string::npos);
}

TEST(RaceCommand, TwentyComputerCarsAndThePlayerFillTheGrid)
{
    const RunResult run = RunZorvex("race --track ElbowsUp --ai 20 --laps 1 --seed 3");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find(", 21 cars,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n21   "), std::string::npos) << "21 cars classified:\n" << run.out;
}

} // namespace

namespace {

TEST(RaceCommand, APackageFieldFinishesUprightWithEveryValueFinite)
{
    const RunResult run = RunZorvex("race --vehicle package --track RichmondRaceway --car SuperLateModel --ai 3 --laps 2 --seed 1");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Three computer cars and the player: row 4 must exist, and no row may read DNF.
    EXPECT_NE(run.out.find("\n4    "), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "DNF"), 0) << run.out;
    EXPECT_NE(run.out.find("package cars: 4 of 4 upright, every value finite"), std::string::npos) << run.out;
    EXPECT_EQ(RunZorvex("race --track ZVM --vehicle bus").exitCode, 2);
}

} // namespace
