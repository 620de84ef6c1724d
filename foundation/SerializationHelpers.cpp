/*
 * Converts vectors, quaternions and integer lists to flat byte arrays and back. Writers funnel
 * each scalar through one 32-bit word routine, and readers mirror that with a bounds check before
 * the word is assembled. The caller's index is the only state carried between reads, so values
 * must be read in the order they were written.
 */
#include "foundation/SerializationHelpers.h"

#include <fmt/format.h>

#include <bit>
#include <stdexcept>

namespace KVD::Util::Helpers::SerializationHelpers {

namespace {

constexpr std::size_t kScalarSize = 4;

void AppendWord(Bytes& bytes, std::uint32_t word)
{
    // Shifting instead of copying memory fixes the byte order whatever the host's is: 0x01020304
    // is appended as 04 03 02 01.
    for (std::size_t i = 0; i < kScalarSize; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
}

void AppendInt(Bytes& bytes, std::int32_t value)
{
    AppendWord(bytes, static_cast<std::uint32_t>(value));
}

void AppendFloat(Bytes& bytes, float value)
{
    // The bit pattern is kept, not the numeric value, so the float comes back exactly; 1.0f is
    // 0x3F800000.
    AppendWord(bytes, std::bit_cast<std::uint32_t>(value));
}

void RequireBytes(std::span<const std::uint8_t> bytes, std::size_t index, std::size_t count)
{
    // The index is compared first because the unsigned subtraction would wrap if it were past the
    // end. With 10 bytes, index 8 and count 4, 2 are left and it throws.
    if (index > bytes.size() || bytes.size() - index < count) {
        throw std::out_of_range(fmt::format("reading {0} bytes at index {1} of a {2}-byte array",
                                            count, index, bytes.size()));
    }
}

// Caller has checked that four bytes remain at index.
std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t index)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < kScalarSize; ++i) {
        word |= static_cast<std::uint32_t>(bytes[index + i]) << (8 * i);
    }
    return word;
}

} // namespace

Bytes Vector3ToBytes(const engine::Vector3& vector)
{
    Bytes bytes;
    bytes.reserve(3 * kScalarSize);
    AppendFloat(bytes, vector.x);
    AppendFloat(bytes, vector.y);
    AppendFloat(bytes, vector.z);
    return bytes;
}

Bytes QuaternionToBytes(const engine::Quaternion& rotation)
{
    Bytes bytes;
    bytes.reserve(4 * kScalarSize);
    AppendFloat(bytes, rotation.x);
    AppendFloat(bytes, rotation.y);
    AppendFloat(bytes, rotation.z);
    AppendFloat(bytes, rotation.w);
    return bytes;
}

Bytes IntListToBytes(std::span<const std::int32_t> list)
{
    Bytes bytes;
    // The extra word holds the count: three values take 16 bytes.
    bytes.reserve(kScalarSize * (list.size() + 1));
    AppendInt(bytes, static_cast<std::int32_t>(list.size()));
    for (const std::int32_t value : list) {
        AppendInt(bytes, value);
    }
    return bytes;
}

std::int32_t BytesToInt(std::span<const std::uint8_t> bytes, std::size_t& index)
{
    RequireBytes(bytes, index, kScalarSize);
    const auto value = static_cast<std::int32_t>(WordAt(bytes, index));
    index += kScalarSize;
    return value;
}

float BytesToFloat(std::span<const std::uint8_t> bytes, std::size_t& index)
{
    RequireBytes(bytes, index, kScalarSize);
    const auto value = std::bit_cast<float>(WordAt(bytes, index));
    index += kScalarSize;
    return value;
}

engine::Vector3 BytesToVector3(std::span<const std::uint8_t> bytes, std::size_t& index)
{
    // Checking all 12 bytes up front matters because each component read advances the caller's
    // index; otherwise short input would throw with the index already moved.
    RequireBytes(bytes, index, 3 * kScalarSize);
    engine::Vector3 vector;
    vector.x = BytesToFloat(bytes, index);
    vector.y = BytesToFloat(bytes, index);
    vector.z = BytesToFloat(bytes, index);
    return vector;
}

engine::Quaternion BytesToQuaternion(std::span<const std::uint8_t> bytes, std::size_t& index)
{
    RequireBytes(bytes, index, 4 * kScalarSize);
    engine::Quaternion rotation;
    rotation.x = BytesToFloat(bytes, index);
    rotation.y = BytesToFloat(bytes, index);
    rotation.z = BytesToFloat(bytes, index);
    rotation.w = BytesToFloat(bytes, index);
    return rotation;
}

std::vector<std::int32_t> BytesToIntList(std::span<const std::uint8_t> bytes, std::size_t& index)
{
    // The count is read through a copy, since the check on the elements can still throw
    // afterwards; the caller's index changes only once the whole list is read.
    std::size_t cursor = index;
    const std::int32_t count = BytesToInt(bytes, cursor);
    std::vector<std::int32_t> list;
    if (count > 0) {
        RequireBytes(bytes, cursor, kScalarSize * static_cast<std::size_t>(count));
        list.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            list.push_back(BytesToInt(bytes, cursor));
        }
    }
    index = cursor;
    return list;
}

} // namespace KVD::Util::Helpers::SerializationHelpers
