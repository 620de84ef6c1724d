/*
 * Turns a car's state into the 104-byte network block and back. Pack writes the fields in a fixed
 * order with no tags, and Parse reads them in the same order, so a change to one needs the same
 * change to the other. Parse tests the whole block before filling any field, so a caller gets a
 * complete state or none.
 */
#include "racescene/CarStateBlock.h"

#include "foundation/SerializationHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Serialization = KVD::Util::Helpers::SerializationHelpers;

namespace {

void Append(std::vector<std::uint8_t>& bytes, float value)
{
    // Shifting the bits out lowest byte first keeps the order the same on any host: 1.0f is
    // 0x3F800000 and goes out as 00 00 80 3F.
    const auto word = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

void Append(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

} // namespace

std::vector<std::uint8_t> CarStateBlock::Pack() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(SIZE);
    Append(bytes, Serialization::Vector3ToBytes(position));
    Append(bytes, Serialization::QuaternionToBytes(rotation));
    Append(bytes, wheelSpin[0]);
    Append(bytes, wheelSpin[1]);
    Append(bytes, steeringAngle);
    Append(bytes, wheelSpin[2]);
    Append(bytes, wheelSpin[3]);
    Append(bytes, Serialization::Vector3ToBytes(wheelVelocity));
    Append(bytes, frontDownforce);
    Append(bytes, rearDownforce);
    for (float value : slip) Append(bytes, value);
    Append(bytes, throttle);
    Append(bytes, averagePing);
    Append(bytes, Serialization::Vector3ToBytes(velocity));
    return bytes;
}

std::optional<CarStateBlock> CarStateBlock::Parse(std::span<const std::uint8_t> data)
{
    if (data.size() != SIZE) return std::nullopt;
    // Each step tests one float through its own copy of the position, because the read moves the
    // index it is given.
    for (std::size_t at = 0; at < SIZE; at += 4) {
        std::size_t index = at;
        if (!std::isfinite(Serialization::BytesToFloat(data, index))) return std::nullopt;
    }
    CarStateBlock block;
    std::size_t index = 0;
    block.position = Serialization::BytesToVector3(data, index);
    block.rotation = Serialization::BytesToQuaternion(data, index);
    block.wheelSpin[0] = Serialization::BytesToFloat(data, index);
    block.wheelSpin[1] = Serialization::BytesToFloat(data, index);
    block.steeringAngle = Serialization::BytesToFloat(data, index);
    block.wheelSpin[2] = Serialization::BytesToFloat(data, index);
    block.wheelSpin[3] = Serialization::BytesToFloat(data, index);
    block.wheelVelocity = Serialization::BytesToVector3(data, index);
    block.frontDownforce = Serialization::BytesToFloat(data, index);
    block.rearDownforce = Serialization::BytesToFloat(data, index);
    for (float& value : block.slip) value = Serialization::BytesToFloat(data, index);
    block.throttle = Serialization::BytesToFloat(data, index);
    // The clamp relies on the finite test above; -0.2 comes back as 0 and 3.5 as 1.
    block.averagePing = std::clamp(Serialization::BytesToFloat(data, index), 0.0f, MAX_REPORTED_PING);
    block.velocity = Serialization::BytesToVector3(data, index);
    return block;
}

float CarStateBlock::SteeringAngle(float localY)
{
    // Brings the angle near zero with a sign: 350 gives -10, 10 stays 10, and 190 gives 10.
    if (localY >= 50.0f && localY < 230.0f) return localY - 180.0f;
    if (localY > 230.0f) return localY - 360.0f;
    return localY;
}
