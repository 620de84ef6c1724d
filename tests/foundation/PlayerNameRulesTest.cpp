// The rules of a player name (the statistics screen and the first-time flow use them).

#include "foundation/PlayerNameRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GameConstants::NameState;

TEST(PlayerNameRules, TheNameTable)
{
    struct Case {
        std::string text;
        bool taken;           // the characters are allowed at all
        NameState state;      // the verdict on a taken text
        std::string trimmed;
    };
    const std::vector<Case> cases = {
        {"  Bob Smith  ", true, NameState::Valid, "Bob Smith"},
        {"  Bob  ", true, NameState::TooShort, "Bob"},
        {"Robb", true, NameState::TooShort, "Robb"},
        {"Robby", true, NameState::Valid, "Robby"},
        {"Abcdefghijklmnopq", true, NameState::Valid, "Abcdefghijklmnopq"},
        {"Abcdefghijklmnopqr", true, NameState::TooLong, "Abcdefghijklmnopqr"},
        {" Abcdefghijklmnopq ", true, NameState::Valid, "Abcdefghijklmnopq"},
        {"", true, NameState::TooShort, ""},
        {"Bob!", false, NameState::Valid, ""},
        {"Bob\tSmith", false, NameState::Valid, ""},
        {"Bob Smith\n", false, NameState::Valid, ""},
        {"Jos\xC3\xA9 Luis", false, NameState::Valid, ""},
        {"<b>Bold</b>", false, NameState::Valid, ""},
        // A roster driver's real name, with or without spaces around it; another letter case is
        // someone else.
        {"Adam Quarrington", true, NameState::Inappropriate, "Adam Quarrington"},
        {"  Adam Quarrington ", true, NameState::Inappropriate, "Adam Quarrington"},
        {"adam quarrington", true, NameState::Valid, "adam quarrington"},
        {"Fast Fucker", true, NameState::Inappropriate, "Fast Fucker"},
        {"Scunthorpe Ace", true, NameState::Valid, "Scunthorpe Ace"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(PlayerNameRules::HasOnlyAllowedCharacters(c.text), c.taken) << c.text;
        if (!c.taken) continue;
        const PlayerNameRules::Verdict verdict = PlayerNameRules::Judge(c.text);
        EXPECT_EQ(verdict.state, c.state) << c.text;
        EXPECT_EQ(verdict.trimmed, c.trimmed) << c.text;
        EXPECT_EQ(verdict.messageKey.empty(), c.state == NameState::Valid) << c.text;
    }
}
