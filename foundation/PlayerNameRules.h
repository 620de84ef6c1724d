#pragma once

// The rules of a player name, shared by the statistics screen and the first-time flow: letters,
// digits and spaces only; 5 to 17 characters once the surrounding spaces are trimmed; no word of
// the bad-word list and no roster driver's real name (exact, letter case counting).

#include "foundation/GameConstants.h"

#include <string>
#include <string_view>

namespace PlayerNameRules {

// "[^a-zA-Z0-9 ]": a text holding another character is not taken at all (the field keeps the
// name it had). Tabs and line breaks count as other characters: a name with one would pass
// here and be refused by the backend, which allows single spaces only between words.
bool HasOnlyAllowedCharacters(std::string_view text);

// The text without its leading and trailing white space.
std::string Trim(std::string_view text);

struct Verdict {
    GameConstants::NameState state = GameConstants::NameState::Valid;
    std::string trimmed;
    // The localisation term of the message under the name; empty for a valid name.
    std::string_view messageKey;
};

// The verdict on a text of allowed characters (check HasOnlyAllowedCharacters first).
Verdict Judge(std::string_view text);

inline constexpr std::string_view TOO_SHORT_KEY = "PlayerNameTooShortErrorMessageKey";
inline constexpr std::string_view TOO_LONG_KEY = "PlayerNameTooLongErrorMessageKey";
inline constexpr std::string_view INAPPROPRIATE_KEY = "PlayerNameInappropriateErrorMessageKey";
inline constexpr std::string_view NOT_AVAILABLE_KEY = "PlayerNameNotAvailableErrorMessageKey";

} // namespace PlayerNameRules
