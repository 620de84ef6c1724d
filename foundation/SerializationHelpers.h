#pragma once

// Byte packing of multiplayer payloads: every scalar is 4 bytes, little-endian, with nothing
// between values. Readers read at index and advance it past what they read; on input too short
// for the read they throw std::out_of_range and leave index where it was.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace KVD::Util::Helpers::SerializationHelpers {

using Bytes = std::vector<std::uint8_t>;

// x, y, z as floats (12 bytes).
Bytes Vector3ToBytes(const engine::Vector3& vector);
// x, y, z, w as floats (16 bytes).
Bytes QuaternionToBytes(const engine::Quaternion& rotation);
// Count n, then the n integers in order.
Bytes IntListToBytes(std::span<const std::int32_t> list);

std::int32_t BytesToInt(std::span<const std::uint8_t> bytes, std::size_t& index);
float BytesToFloat(std::span<const std::uint8_t> bytes, std::size_t& index);
engine::Vector3 BytesToVector3(std::span<const std::uint8_t> bytes, std::size_t& index);
// The components as stored, not normalised.
engine::Quaternion BytesToQuaternion(std::span<const std::uint8_t> bytes, std::size_t& index);
// A negative count gives an empty list; a count beyond the remaining bytes is a range error,
// found before anything is allocated.
std::vector<std::int32_t> BytesToIntList(std::span<const std::uint8_t> bytes, std::size_t& index);

} // namespace KVD::Util::Helpers::SerializationHelpers
