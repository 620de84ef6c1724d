#pragma once

// The byte form of the relay's messages: little-endian integers and IEEE 754 floats, texts and
// byte arrays with a length in front. A Reader never reads past its end: a short or malformed
// message sets failed() and every later read returns zero values.

#include "platform/net/Values.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace net {

class Writer {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void Bool(bool value) { U8(value ? 1 : 0); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void F32(float value);
    // A text of up to 65535 bytes (longer texts are cut; callers keep to the protocol's limits).
    void Text(std::string_view text);
    void Blob(std::span<const std::uint8_t> bytes);
    void Put(const Value& value);
    void Put(const Properties& properties);

    const Bytes& bytes() const { return bytes_; }
    Bytes Take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t U8();
    bool Bool() { return U8() != 0; }
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32();
    // Fails when the text is longer than maxBytes.
    std::string Text(std::size_t maxBytes);
    Bytes Blob(std::size_t maxBytes);
    Value GetValue(std::size_t maxTextBytes);
    // Fails beyond maxCount entries or on a key longer than maxKeyBytes.
    Properties GetProperties(std::size_t maxCount, std::size_t maxKeyBytes, std::size_t maxTextBytes);

    bool failed() const { return failed_; }
    bool atEnd() const { return position_ == bytes_.size(); }
    void Fail() { failed_ = true; }

private:
    bool Need(std::size_t count);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

} // namespace net
