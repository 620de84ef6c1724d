/*
 * Checks the helpers that pack ints, floats, vectors and int lists into little-endian bytes and
 * read them back. Writers return a new buffer, which callers append to one another. Readers take
 * the buffer and an index by reference and move the index past what they read, so successive calls
 * walk through mixed data in the order it was written. A read that fails must leave the index
 * where it was.
 */
#include "foundation/SerializationHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using namespace KVD::Util::Helpers::SerializationHelpers;

TEST(SerializationHelpers, IntListBytesAreCountThenValuesLittleEndian)
{
    EXPECT_EQ(IntListToBytes(std::vector<std::int32_t>{}), (Bytes{0, 0, 0, 0}));
    // The first four bytes hold the count, 2, and each value takes four more; -1 is all ones in
    // two's complement.
    EXPECT_EQ(IntListToBytes(std::vector<std::int32_t>{1, -1}),
              (Bytes{0x02, 0, 0, 0, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // A grid order of the players numbered 3 and 1.
    EXPECT_EQ(IntListToBytes(std::vector<std::int32_t>{3, 1}), (Bytes{0x02, 0, 0, 0, 0x03, 0, 0, 0, 0x01, 0, 0, 0}));
}

TEST(SerializationHelpers, IntListRoundTripsAndAdvancesIndex)
{
    const std::vector<std::vector<std::int32_t>> lists = {
        {},
        {1, -1},
        {0, 7, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& list : lists) {
        Bytes bytes{0xAA}; // a value before the list
        const Bytes packed = IntListToBytes(list);
        bytes.insert(bytes.end(), packed.begin(), packed.end());
        std::size_t index = 1;
        EXPECT_EQ(BytesToIntList(bytes, index), list);
        // One byte before the list, four for the count and four per value: the list of four values
        // ends at 1 + 4 + 16 = 21.
        EXPECT_EQ(index, 1 + 4 + 4 * list.size());
    }
}

TEST(SerializationHelpers, ScalarsReadAtIndexInOrder)
{
    // 0x3F800000 is 1.0f; -2 as two's complement.
    const Bytes bytes{0x00, 0x00, 0x80, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF};
    std::size_t index = 0;
    EXPECT_EQ(BytesToFloat(bytes, index), 1.0f);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(BytesToInt(bytes, index), -2);
    EXPECT_EQ(index, 8u);
}

TEST(SerializationHelpers, VectorBytesAreFloatsInComponentOrder)
{
    EXPECT_EQ(Vector3ToBytes(engine::Vector3(1.0f, 0.0f, 0.0f)),
              (Bytes{0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}));
    // -2.0f is 0xC0000000, 0.5f is 0x3F000000.
    EXPECT_EQ(QuaternionToBytes(engine::Quaternion(0.0f, -2.0f, 0.0f, 0.5f)),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0x3F}));
}

TEST(SerializationHelpers, VectorsRoundTripInOneBuffer)
{
    const engine::Vector3 position(1.5f, -1e-7f, 3.0e8f);
    const engine::Quaternion rotation(0.1f, 0.2f, 0.3f, 4.0f); // not unit: kept as stored
    Bytes bytes = Vector3ToBytes(position);
    const Bytes packedRotation = QuaternionToBytes(rotation);
    bytes.insert(bytes.end(), packedRotation.begin(), packedRotation.end());

    std::size_t index = 0;
    const engine::Vector3 readPosition = BytesToVector3(bytes, index);
    EXPECT_EQ(index, 12u);
    const engine::Quaternion readRotation = BytesToQuaternion(bytes, index);
    EXPECT_EQ(index, 28u);
    // Exact comparison is right here, because packing copies the floats' bits and does no
    // arithmetic on them.
    EXPECT_EQ(readPosition.x, position.x);
    EXPECT_EQ(readPosition.y, position.y);
    EXPECT_EQ(readPosition.z, position.z);
    EXPECT_EQ(readRotation.x, rotation.x);
    EXPECT_EQ(readRotation.y, rotation.y);
    EXPECT_EQ(readRotation.z, rotation.z);
    EXPECT_EQ(readRotation.w, rotation.w);
}

TEST(SerializationHelpers, NegativeCountGivesEmptyList)
{
    const Bytes bytes{0xFF, 0xFF, 0xFF, 0xFF};
    std::size_t index = 0;
    EXPECT_TRUE(BytesToIntList(bytes, index).empty());
    // The bytes are -1 as a count. This is an empty list and not an error, so the four count bytes
    // are consumed.
    EXPECT_EQ(index, 4u);
}

// A reader that cannot complete throws the range error and leaves the index alone.
TEST(SerializationHelpers, ShortOrHostileBuffersFailCleanly)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t index;
    };
    // Count 2 needs 4 + 8 = 12 bytes where 8 exist. Count 0x7FFFFFFF would need 8589934592 bytes,
    // a size that wraps to 0 in 32 bits, so the size check needs wider arithmetic or a division.
    const Case listCases[] = {
        {"empty", {}, 0},
        {"short count", {0x01, 0x00}, 0},
        {"index past the end", {0, 0, 0, 0}, 5},
        {"count one beyond the data", {0x02, 0, 0, 0, 1, 0, 0, 0}, 0},
        {"count beyond any buffer", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}, 0},
        {"truncated last value", {0x01, 0, 0, 0, 1, 0, 0}, 0},
    };
    for (const auto& c : listCases) {
        std::size_t index = c.index;
        EXPECT_THROW(BytesToIntList(c.bytes, index), std::out_of_range) << c.what;
        // In the last three cases the count itself can be read, yet the index must not stay moved
        // past it.
        EXPECT_EQ(index, c.index) << c.what;
    }

    const Bytes three{1, 2, 3};
    std::size_t index = 0;
    EXPECT_THROW(BytesToInt(three, index), std::out_of_range);
    EXPECT_THROW(BytesToFloat(three, index), std::out_of_range);
    EXPECT_EQ(index, 0u);

    // Eleven and fifteen bytes are each one short of a full value. The leading floats would fit,
    // but the index must still not advance.
    const Bytes eleven(11, 0);
    EXPECT_THROW(BytesToVector3(eleven, index), std::out_of_range);
    const Bytes fifteen(15, 0);
    EXPECT_THROW(BytesToQuaternion(fifteen, index), std::out_of_range);
    EXPECT_EQ(index, 0u);
    // Adding 4 to this index wraps round to 2, which would pass a check of index + 4 against the
    // size of 3.
    index = std::numeric_limits<std::size_t>::max() - 1; // no overflow in the bounds check
    EXPECT_THROW(BytesToInt(three, index), std::out_of_range);
}

} // namespace
