/*
 * Checks the English text table against the key constants the game is built with, and the table's
 * answers to missing keys and damaged files. Two of the tests walk LOCALISATION_KEYS and look each
 * key up in a loaded table, with SCOPED_TRACE naming the key that fails. Where log lines matter,
 * the capture is created before the load or lookup it watches.
 */
#include "platform/localisation/TermTable.h"

#include "foundation/LocalisationKeys.h"
#include "tests/storage/TestSupport.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <set>

namespace {

using localisation::TermTable;

// Loads the table anew on each call, so no test depends on what another did with it.
TermTable English()
{
    return TermTable::Load(ZORVEX_ASSETS_DIR "/localisation", "English");
}

TEST(TermTable, EveryKeyConstantHasAnEnglishText)
{
    // Starts before the load, so a complaint from reading the file fails the test just as one from
    // a lookup does.
    storagetest::LogCapture log;
    TermTable english = English();
    for (std::string_view key : GameConstants::LOCALISATION_KEYS) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(english.Contains(key));
        EXPECT_FALSE(english.Translate(key).empty());
    }
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST(TermTable, TheFamiliesAndSharedValuesFollowTheirRules)
{
    // The strings are written out because the table is searched by them and some do not follow
    // from the constant's name: TIME_COMPLETED_KEY holds "TimeKey", and CAREER_YES_RESUME_RACE_KEY
    // has no "Key" at its end.
    EXPECT_EQ(GameConstants::CUSHIN_PUSHIN_TRACK_NAME_KEY, "CushinPushinTrackNameKey");
    EXPECT_EQ(GameConstants::ZVM_TRACK_NAME_KEY, "ZVMTrackNameKey");
    EXPECT_EQ(GameConstants::A_MOD_HARD_CUP_NAME_KEY, "AModHardCupNameKey");
    EXPECT_EQ(GameConstants::CRATE_LATE_INSANE_CUP_NAME_KEY, "CrateLateInsaneCupNameKey");
    EXPECT_EQ(GameConstants::RANKED_RACE_KEY, GameConstants::MULTIPLAYER_RANKED_RACE_TEXT);
    EXPECT_EQ(GameConstants::DEGREEE_KEY, "DegreeKey");
    EXPECT_EQ(GameConstants::AFK_WARNING_TTITLE_KEY, "AFKWarningtTitleKey");
    EXPECT_EQ(GameConstants::TIME_COMPLETED_KEY, "TimeKey");
    EXPECT_EQ(GameConstants::CAREER_YES_RESUME_RACE_KEY, "CareerYesResumeRace");
    // A set drops repeated strings. One value occurs twice, so the 258 listed keys give 257
    // distinct ones.
    std::set<std::string_view> distinct(GameConstants::LOCALISATION_KEYS.begin(), GameConstants::LOCALISATION_KEYS.end());
    EXPECT_EQ(distinct.size(), GameConstants::LOCALISATION_KEYS.size() - 1); // only RankedRaceKey is shared
    EXPECT_EQ(GameConstants::LOCALISATION_KEYS.size(), 13u + 20u + 225u);
}

// The terms that screens use as formats hold exactly the placeholders the screens fill in; the
// others hold none (a stray brace would make the formatter throw).
TEST(TermTable, PlaceholdersMatchTheirUse)
{
    // Number of different placeholders in each format term. A key that is not listed here counts
    // as 0 below.
    const std::map<std::string_view, int> formats = {
        {GameConstants::MULTIPLAYER_WAITING_ROOM_STARTING_IN_KEY, 1},
        {GameConstants::MULTIPLAYER_RESTARTING_IN_KEY, 1},
        {GameConstants::MULTIPLAYER_NOT_RANKED_RACE_TEXT, 2},
        {GameConstants::CAREER_RACES_REMAINING_KEY, 2},
        {GameConstants::FINISHED_CAREER_CUP_BUTTON_TITLE_KEY, 1},
        {GameConstants::END_OF_CAREER_WIN_CUP_SUBTITLE_KEY, 1},
        {GameConstants::END_OF_CAREER_LOSE_CUP_TITLE_KEY, 1},
        {GameConstants::CUSTOM_SKIN_UNLOCK_REQUIREMENT_KEY, 1},
        {GameConstants::STATISTICS_HOURS_PLAYED_KEY, 1},
        {GameConstants::FTUE_CONTROLS_TITLE_KEY, 1},
        {GameConstants::FTUE_END_OF_RACE_BEST_OUTCOME_MESSAGE_KEY, 1},
        {GameConstants::FTUE_END_OF_RACE_GOOD_OUTCOME_MESSAGE_KEY, 1},
        {GameConstants::FTUE_END_OF_RACE_BAD_OUTCOME_MESSAGE_KEY, 1},
    };
    TermTable english = English();
    for (std::string_view key : GameConstants::LOCALISATION_KEYS) {
        SCOPED_TRACE(key);
        const std::string text = english.Translate(key);
        std::set<int> used;
        // Collects the index in each pair of braces: "{0} of {1}" gives 0 and 1. stoi stops at the
        // first character that is no digit, so "{0:d}" still gives 0, while an empty "{}" throws
        // and fails the test.
        for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
            const std::size_t close = text.find('}', open);
            // Stops here on an unclosed brace, since the length taken below needs a real closing
            // position.
            ASSERT_NE(close, std::string::npos) << text;
            used.insert(std::stoi(text.substr(open + 1, close - open - 1)));
        }
        auto expected = formats.find(key);
        const int count = expected == formats.end() ? 0 : expected->second;
        std::set<int> all;
        for (int i = 0; i < count; ++i) {
            all.insert(i);
        }
        // Comparing sets asks for each index from 0 to count - 1: a count of 2 needs both 0 and 1,
        // though either may appear more than once.
        EXPECT_EQ(used, all) << text;
        // Plain integers stand in for the real arguments. vformat parses the text at run time and
        // throws if it is malformed or asks for an argument that was not given.
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        for (int i = 0; i < count; ++i) {
            args.push_back(i);
        }
        EXPECT_NO_THROW(fmt::vformat(text, args)) << text;
    }
}

TEST(TermTable, AMissingKeyIsLoggedAndReturnedAsTheKey)
{
    storagetest::LogCapture log;
    EXPECT_EQ(English().Translate("NoSuchTermKey"), "NoSuchTermKey");
    EXPECT_TRUE(log.Contains("NoSuchTermKey"));
}

TEST(TermTable, ListsAllTermKeysInOrder)
{
    // B is given before A, so the expected order must come from sorting and not from insertion.
    TermTable table("Test", {{"B", "b"}, {"A", "a"}});
    EXPECT_EQ(table.TermKeys(), (std::vector<std::string>{"A", "B"}));
    // The English table holds every catalogue key plus data-only terms such as the loading tips.
    EXPECT_GE(English().TermKeys().size(), GameConstants::LOCALISATION_KEYS.size() - 1);
}

TEST(TermTable, AMissingOrDamagedTableIsEmptyWithALogLine)
{
    storagetest::TempFolder temp;
    // "Broken" ends in the middle of an object and cannot be parsed; "Mixed" is valid JSON, but
    // its B is a number where a text belongs.
    storagetest::WriteAll(temp / "Broken.json", "{\"A\": ");
    storagetest::WriteAll(temp / "Mixed.json", R"({"A":"a","B":5})");
    // A new capture in each round keeps the lines logged for one language from satisfying the
    // check for the other.
    for (const char* language : {"Missing", "Broken"}) {
        storagetest::LogCapture log;
        TermTable table = TermTable::Load(temp.Path(), language);
        EXPECT_TRUE(table.TermKeys().empty());
        EXPECT_TRUE(log.Contains(language));
    }
    storagetest::LogCapture log;
    TermTable mixed = TermTable::Load(temp.Path(), "Mixed");
    // One bad entry does not cost the whole table: A survives, and the log names B.
    EXPECT_EQ(mixed.TermKeys(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(log.Contains("B"));
}

} // namespace
