#pragma once

// UTF-8 by character (code point): what the text entry counts, cuts and deletes.

#include <string>
#include <string_view>
#include <vector>

namespace ui::utf8 {

// The text with every invalid or truncated sequence dropped.
std::string Sanitize(std::string_view text);
// The code points of valid UTF-8 text, in order.
std::vector<char32_t> Decode(std::string_view text);
std::string Encode(char32_t codePoint);
std::string Encode(const std::vector<char32_t>& codePoints);
std::size_t Length(std::string_view text);
// The byte offset of the character at an index (the end for an index past it).
std::size_t ByteOffset(std::string_view text, std::size_t characterIndex);
// At most `characters` characters from the start.
std::string Prefix(std::string_view text, std::size_t characters);

} // namespace ui::utf8
