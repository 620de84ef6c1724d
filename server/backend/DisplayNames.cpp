/*
 * Turns a raw player name into the form the service keeps, or into a reason for refusing it. The
 * check walks the trimmed bytes one UTF-8 character at a time, so the limits count characters and
 * not bytes, and it asks the bad-word filter last, once the form is right. The key is worked out
 * separately and checks nothing itself.
 */
#include "server/backend/DisplayNames.h"

#include "platform/localisation/BadWordFilter.h"

namespace server {

namespace {

// Length of the UTF-8 sequence starting at text[i] and its code point; 0 for a broken one.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The leading one bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte such as 0x80 fits no pattern and gives 0.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // Masks off the length bits: for two bytes the mask is 0x1F, so 0xC3 leaves 3, and a following
    // 0xA9 makes it 0xE9.
    codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are refused.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length, so 0xC0 0x80, which decodes to 0, fails against 0x80.
    if (codePoint < smallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) return 0;
    return length;
}

} // namespace

std::optional<std::string> CheckDisplayName(std::string_view name, std::string& problem)
{
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::size_t characters = 0;
    bool lastWasSpace = false;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(name, i, c);
        if (length == 0) {
            problem = "not valid UTF-8";
            return std::nullopt;
        }
        // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented
        // letters.
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                   (c >= 0xC0 && c != 0xD7 && c != 0xF7);
        if (c == ' ') {
            if (lastWasSpace) {
                problem = "two spaces in a row";
                return std::nullopt;
            }
        } else if (!letterOrDigit) {
            problem = "only letters, digits and spaces are allowed";
            return std::nullopt;
        }
        lastWasSpace = c == ' ';
        ++characters;
        i += length;
    }
    // An empty or all-space name gets here with 0 characters and is refused.
    if (characters < MIN_DISPLAY_NAME_CHARACTERS || characters > MAX_DISPLAY_NAME_CHARACTERS) {
        problem = "a name has 3 to 25 characters";
        return std::nullopt;
    }
    if (localisation::BadWordFilter::Shipped().ContainsBadWord(name)) {
        problem = "not an acceptable name";
        return std::nullopt;
    }
    return std::string(name);
}

std::string DisplayNameKey(std::string_view name)
{
    // Bytes of multi-byte characters lie outside A to Z and stay as they are, so names differing
    // only in the case of an accented letter have different keys.
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

} // namespace server
