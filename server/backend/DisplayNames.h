#pragma once

// What the service accepts as a display name, and the key that makes names unique whatever
// their letter case.

#include <optional>
#include <string>
#include <string_view>

namespace server {

inline constexpr std::size_t MIN_DISPLAY_NAME_CHARACTERS = 3;
inline constexpr std::size_t MAX_DISPLAY_NAME_CHARACTERS = 25;

// The name with surrounding white space removed when it is 3 to 25 characters of letters
// (ASCII, or any UTF-8 character from U+00C0 on), digits and single inner spaces; otherwise
// nothing, with `problem` saying why. Room is left above the game's own 17 characters for the
// numbers the game appends to a name that is taken. A name holding a word of the game's bad-word
// list is refused too (the game checks before it asks; another client may not).
std::optional<std::string> CheckDisplayName(std::string_view name, std::string& problem);

// The uniqueness key: ASCII letters lowered.
std::string DisplayNameKey(std::string_view name);

} // namespace server
