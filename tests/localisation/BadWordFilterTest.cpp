// The bad-word filter of player names: how entries match, and the shipped list.

#include "platform/localisation/BadWordFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using localisation::BadWordFilter;

TEST(BadWordFilter, WholeWordsPhrasesLettersRunTogetherAndStems)
{
    // Three entries remain: the comment line and the blank line are dropped, and "darn it" loses
    // its indent and its trailing comment.
    const BadWordFilter filter = BadWordFilter::Parse("# a comment\nheck\n  darn it  # trailing comment\n~gosh\n\n");
    EXPECT_EQ(filter.Size(), 3u);
    struct Case {
        const char* name;
        bool bad;
    };
    // A plain entry matches whole words in any case, so "Checkers" and "hecks" pass, but single
    // letters split by spaces or dots are joined first. A phrase needs its words in order. The ~
    // entry also matches inside longer words, as in "Goshawk", and across a space, as in "Go sh".
    const std::vector<Case> cases = {
        {"heck", true},          {"Big HECK 9", true},     {"h e c k", true},     {"H.E.C.K", true},
        {"Checkers", false},     {"hecks", false},         {"darn it all", true}, {"Darn", false},
        {"it darn", false},      {"xXgoshXx", true},       {"Goshawk", true},     {"Go sh", true},
        {"Racer 42", false},     {"", false},              {"   ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(filter.ContainsBadWord(c.name), c.bad) << c.name;
}

TEST(BadWordFilter, TheShippedListRefusesProfanityAndKeepsInnocentNames)
{
    const BadWordFilter& shipped = BadWordFilter::Shipped();
    // A lower bound leaves room for the list to change, yet fails if it loads empty.
    EXPECT_GT(shipped.Size(), 50u);
    for (const char* bad : {"Fast Fucker", "ShitHead", "s h i t", "F U C K", "xXbitchXx", "Big Cunt"}) {
        EXPECT_TRUE(shipped.ContainsBadWord(bad)) << bad;
    }
    // Names that hold a listed word inside a longer one.
    for (const char* innocent : {"Scunthorpe Ace", "Classic Racer", "Essex Flyer", "The Therapist", "Fukuoka Drift",
                                 "Dirt Devil", "Cocktail Bob", "Hancock", "Peacock Racing"}) {
        EXPECT_FALSE(shipped.ContainsBadWord(innocent)) << innocent;
    }
}
