/*
 * Reads, cleans and cuts UTF-8 by code point. SequenceAt judges the bytes at the front of a view,
 * and Sanitize, Decode and ByteOffset step through a text by the length it returns, moving one
 * byte on where it finds nothing valid. Length and Prefix build on those, and Encode goes the
 * other way.
 */
#include "platform/ui/Utf8.h"

namespace ui::utf8 {

namespace {

// The length of the valid sequence at the start of text, or 0 when there is none.
std::size_t SequenceAt(std::string_view text, char32_t* out)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty()) return 0;
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        if (out) *out = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms of ASCII; a stray
    // continuation byte falls through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: for ë, C3 AB, the lead gives 3, and 3 shifted by
        // six with 2B added is EB.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not UTF-8.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    if (out) *out = value;
    return length;
}

} // namespace

std::string Sanitize(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = SequenceAt(text, nullptr);
        if (length == 0) {
            // Drops one byte and not the whole claimed length, so C3 41 still yields the "A".
            text.remove_prefix(1);
            continue;
        }
        clean.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return clean;
}

std::vector<char32_t> Decode(std::string_view text)
{
    std::vector<char32_t> points;
    while (!text.empty()) {
        char32_t value = 0;
        const std::size_t length = SequenceAt(text, &value);
        if (length == 0) {
            text.remove_prefix(1);
            continue;
        }
        points.push_back(value);
        text.remove_prefix(length);
    }
    return points;
}

std::string Encode(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Encode(const std::vector<char32_t>& codePoints)
{
    std::string out;
    for (char32_t c : codePoints) out += Encode(c);
    return out;
}

std::size_t Length(std::string_view text) { return Decode(text).size(); }

std::size_t ByteOffset(std::string_view text, std::size_t characterIndex)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; i < characterIndex && offset < text.size(); ++i) {
        const std::size_t length = SequenceAt(text.substr(offset), nullptr);
        // An invalid byte counts as one character here but as none in Length, so the two agree on
        // sanitised text. The size test in the loop ends an index past the end at the text's size.
        offset += length == 0 ? 1 : length;
    }
    return offset;
}

std::string Prefix(std::string_view text, std::size_t characters)
{
    return std::string(text.substr(0, ByteOffset(text, characters)));
}

} // namespace ui::utf8
