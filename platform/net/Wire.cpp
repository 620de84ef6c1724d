/*
 * Encodes numbers, texts, byte blocks and property maps as little-endian bytes, and decodes them
 * again. The writer appends to one buffer; the reader walks its bytes with a position that moves
 * only after a successful bounds check. Only property values carry a type tag, so reads must
 * follow the order of the writes. The first failed read sets a flag that stays set, and later
 * reads then give zero or empty results.
 */
#include "platform/net/Wire.h"

#include <bit>
#include <cstring>

namespace net {

namespace {

// These numbers go on the wire, so changing one breaks decoding by a peer built with the old ones.
enum class Tag : std::uint8_t { Null = 0, Integer = 1, Float = 2, Bool = 3, Text = 4 };

} // namespace

void Writer::U16(std::uint16_t value)
{
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
}

void Writer::U32(std::uint32_t value)
{
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<std::uint8_t>(value >> shift));
}

void Writer::F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }

void Writer::Text(std::string_view text)
{
    // The length prefix has 16 bits, so a text of 70000 bytes is cut to its first 65535.
    if (text.size() > 0xFFFF) text = text.substr(0, 0xFFFF);
    U16(static_cast<std::uint16_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void Writer::Blob(std::span<const std::uint8_t> bytes)
{
    U32(static_cast<std::uint32_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void Writer::Put(const Value& value)
{
    struct Visitor {
        Writer& out;
        void operator()(std::monostate) const { out.U8(static_cast<std::uint8_t>(Tag::Null)); }
        void operator()(std::int32_t number) const
        {
            out.U8(static_cast<std::uint8_t>(Tag::Integer));
            out.I32(number);
        }
        void operator()(float number) const
        {
            out.U8(static_cast<std::uint8_t>(Tag::Float));
            out.F32(number);
        }
        void operator()(bool flag) const
        {
            out.U8(static_cast<std::uint8_t>(Tag::Bool));
            out.Bool(flag);
        }
        void operator()(const std::string& text) const
        {
            out.U8(static_cast<std::uint8_t>(Tag::Text));
            out.Text(text);
        }
    };
    std::visit(Visitor{*this}, value);
}

void Writer::Put(const Properties& properties)
{
    U16(static_cast<std::uint16_t>(properties.size()));
    for (const auto& [key, value] : properties) {
        Text(key);
        Put(value);
    }
}

bool Reader::Need(std::size_t count)
{
    // The position never passes the end, so the subtraction cannot wrap, whereas adding a huge
    // count to the position could.
    if (failed_ || bytes_.size() - position_ < count) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t Reader::U8()
{
    if (!Need(1)) return 0;
    return bytes_[position_++];
}

std::uint16_t Reader::U16()
{
    if (!Need(2)) return 0;
    std::uint16_t value = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

std::uint32_t Reader::U32()
{
    if (!Need(4)) return 0;
    std::uint32_t value = 0;
    // Starts at the last byte, the most significant, so 04 03 02 01 becomes 0x01020304 again.
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes_[position_ + static_cast<std::size_t>(i)];
    position_ += 4;
    return value;
}

float Reader::F32() { return std::bit_cast<float>(U32()); }

std::string Reader::Text(std::size_t maxBytes)
{
    const std::size_t size = U16();
    // Setting the flag first makes Need refuse an oversized length even when its bytes are
    // present, so nothing is allocated for it.
    if (size > maxBytes) failed_ = true;
    if (!Need(size)) return {};
    std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), size);
    position_ += size;
    return text;
}

Bytes Reader::Blob(std::size_t maxBytes)
{
    const std::size_t size = U32();
    if (size > maxBytes) failed_ = true;
    if (!Need(size)) return {};
    Bytes blob(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + size));
    position_ += size;
    return blob;
}

Value Reader::GetValue(std::size_t maxTextBytes)
{
    switch (static_cast<Tag>(U8())) {
    case Tag::Null: return std::monostate{};
    case Tag::Integer: return I32();
    case Tag::Float: return F32();
    case Tag::Bool: return Bool();
    case Tag::Text: return Text(maxTextBytes);
    }
    // Reached by an unknown tag such as 5. Exhausted input gives tag 0 instead and returns null
    // above, with the flag already set.
    failed_ = true;
    return std::monostate{};
}

Properties Reader::GetProperties(std::size_t maxCount, std::size_t maxKeyBytes, std::size_t maxTextBytes)
{
    Properties properties;
    const std::size_t count = U16();
    if (count > maxCount) failed_ = true;
    for (std::size_t i = 0; i < count && !failed_; ++i) {
        std::string key = Text(maxKeyBytes);
        Value value = GetValue(maxTextBytes);
        if (key.empty()) failed_ = true;
        // A repeated key keeps its last value.
        if (!failed_) properties.insert_or_assign(std::move(key), std::move(value));
    }
    // A failure at any entry discards the ones already read, so callers never get a partial map.
    return failed_ ? Properties{} : properties;
}

} // namespace net
