// The career played headless against the game's own backend by `zorvex career-sim`.
#include "tests/app/BinarySupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using binarytest::RunResult;
using binarytest::RunZorvex;

namespace {

// Finds the text anywhere in the output, so the checks below do not prove the order in which
// separate texts appear.
bool Has(const RunResult& run, const std::string& text) { return run.out.find(text) != std::string::npos; }

} // namespace

TEST(CareerSim, AWonSeriesMovesTheCupUpUnlocksItsSkinsAndLeavesFiveCupsOnTheBackend)
{
    // RunZorvex gives each run a fresh data folder, so the career starts from nothing and the
    // backend holds only what this run wrote.
    const RunResult run = RunZorvex("career-sim --class AMod --weekends 26 --seed 1 --player-wins");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Neighbouring strings without a comma join into one text, so the five cup keys must appear on
    // one line in exactly this order. Only the A-Mod cup was raced, so it alone has moved, from
    // Easy to Medium with its weekends back at 0.
    for (const char* text : {"weekend 1 of 26: CushinPushin, ", "weekend 13 of 26: DownUnderSpeedway, Night, A-Mod Bronze Cup",
                             "weekend 14 of 26: CushinPushin, Day, ", "1     Sim Driver (Player)             +20",
                             "series won: the cup moves up to Medium (A-Mod Silver Cup)",
                             "end of cup: won view: Champion! / You won the A-Mod Bronze Cup\nback: the career menu\n",
                             "cup: status CompletedSeries, level Medium, weekends run 0\nthe cup's card: Season Start, 26 races remaining\n",
                             "skins unlocked: CustomSkin8 (Easy), CustomSkin9 (Easy)\n",
                             "backend: AModCupDataKey (Medium, 0) BModCupDataKey (Easy, 0) CrateLateCupDataKey (Easy, 0) "
                             "StreetStockCupDataKey (Easy, 0) SuperLateCupDataKey (Easy, 0)\n"}) {
        EXPECT_TRUE(Has(run, text)) << text << "\n" << run.out;
    }
    // The same seed plays the same cup.
    EXPECT_EQ(RunZorvex("career-sim --class AMod --weekends 26 --seed 1 --player-wins").out, run.out);
}

TEST(CareerSim, TwelfthEveryWeekendFailsTheCupOnceItCanNoLongerBeWon)
{
    const RunResult run = RunZorvex("career-sim --class AMod --weekends 26 --seed 1 --finish 12");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Twelfth earns 8 points where a win earns 20. The failed cup keeps its level and its count,
    // Easy and 26, instead of moving to Medium at 0. The spaces are part of the text, so a change
    // to the table's columns breaks the match.
    for (const char* text : {"12    Sim Driver (Player)              +8", "win check: the cup can no longer be won", "series failed: finished",
                             "end of cup: placement view: You finished 17th / Win the cup to move up to the next level.\n"
                             "back: the career map, the popup FailedCup\n",
                             "cup: status FailedSeries, level Easy, weekends run 26\nthe cup's card: 17th, No races remaining\n", "skins unlocked: none\n",
                             "backend: AModCupDataKey (Easy, 26) "}) {
        EXPECT_TRUE(Has(run, text)) << text << "\n" << run.out;
    }
    EXPECT_FALSE(Has(run, "weekend 27"));
}

TEST(CareerSim, TheLastSeriesWonCompletesTheClassAndShowsTheWonView)
{
    const RunResult run = RunZorvex("career-sim --class BMod --weekends 140 --seed 3 --player-wins");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Of the 140 weekends asked for 10 are not run, so the career takes 130: five cups of 26.
    // After the last there is no cup to move to, so the level reads Completed and the count stays
    // at 26.
    for (const char* text : {"the whole career of the class is completed\nend of cup: won view: Champion! / You won the B-Mod Platinum Cup\n"
                             "back: the career menu\nthe cup is over: 10 weekends not run\n",
                             "cup: status CompletedFullCareer, level Completed, weekends run 26",
                             "CustomSkin14 (Insane), CustomSkin15 (Insane)\n", "BModCupDataKey (Completed, 26)"}) {
        EXPECT_TRUE(Has(run, text)) << text << "\n" << run.out;
    }
}

TEST(CareerSim, RefusesUnusableArguments)
{
    // In turn: no options, an unknown class, no weekends, a place out of range, a fixed place
    // together with winning, and an option without its value.
    for (const char* arguments : {"career-sim", "career-sim --class Tractor", "career-sim --class AMod --weekends 0",
                                  "career-sim --class AMod --finish 21", "career-sim --class AMod --finish 2 --player-wins",
                                  "career-sim --class AMod --seed"}) {
        // A run that never got going leaves exitCode at -1, so it cannot pass for a refusal.
        EXPECT_EQ(RunZorvex(arguments).exitCode, 2) << arguments;
    }
}
