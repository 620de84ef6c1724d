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
    EXPECT_EQ(IntListToBytes(std::vector<std::int32_t>{1, -1}),
              (Bytes{0x02, 0, 0, 0, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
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

TEST(SerializationHelpers, NegativeCountGivesEmptyList)
{
    const Bytes bytes{0xFF, 0xFF, 0xFF, 0xFF};
    std::size_t index = 0;
    EXPECT_TRUE(BytesToIntList(bytes, index).empty());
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
        EXPECT_EQ(index, c.index) << c.what;
    }

    const Bytes three{1, 2, 3};
    std::size_t index = 0;
    EXPECT_THROW(BytesToInt(three, index), std::out_of_range);
    EXPECT_THROW(BytesToFloat(three, index), std::out_of_range);
    EXPECT_EQ(index, 0u);
    index = std::numeric_limits<std::size_t>::max() - 1; // no overflow in the bounds check
    EXPECT_THROW(BytesToInt(three, index), std::out_of_range);
}

} // namespace
