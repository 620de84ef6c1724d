/*
 * Checks a typed player name in two stages: a character check first, then a verdict on the trimmed
 * text with the message to show. The verdict counts bytes as characters, so it relies on the
 * character check having passed.
 */
#include "foundation/PlayerNameRules.h"

#include "foundation/DriverRoster.h"
#include "platform/localisation/BadWordFilter.h"

namespace PlayerNameRules {

namespace {

// Plain comparisons also work for negative char values, which std::isspace must not be given, and
// ignore the locale.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

bool HasOnlyAllowedCharacters(std::string_view text)
{
    // Empty text passes here; Judge is what reports it, as too short.
    for (const char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
        if (!allowed) return false;
    }
    return true;
}

std::string Trim(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

Verdict Judge(std::string_view text)
{
    Verdict verdict;
    verdict.trimmed = Trim(text);
    const int length = static_cast<int>(verdict.trimmed.size()); // ASCII only: bytes are characters
    // Length comes first, so the word filter and the roster lookup run only on names of permitted
    // length: "  Abc " trims to 3 characters and is TooShort at once.
    if (length < GameConstants::MIN_PLAYER_NAME_LENGTH) {
        verdict.state = GameConstants::NameState::TooShort;
        verdict.messageKey = TOO_SHORT_KEY;
    } else if (length >= GameConstants::MAX_PLAYER_NAME_LENGTH) {
        verdict.state = GameConstants::NameState::TooLong;
        verdict.messageKey = TOO_LONG_KEY;
    } else if (localisation::BadWordFilter::Shipped().ContainsBadWord(verdict.trimmed) ||
               GameConstants::GetDriverDataFromRealName(verdict.trimmed).has_value()) {
        verdict.state = GameConstants::NameState::Inappropriate;
        verdict.messageKey = INAPPROPRIATE_KEY;
    }
    return verdict;
}

} // namespace PlayerNameRules
