/*
 * Checks the byte form of a car's state block: Pack's exact output, Parse as its inverse with the
 * ping held to a range, the input Parse refuses, and the folding of the steering angle. The first
 * three tests start from one block whose floats are numbered by slot, so a swapped or shifted
 * field shows up as a wrong number. The golden bytes fix the layout on their own, which a round
 * trip cannot do, since Pack and Parse could change order together and still agree.
 */
#include "racescene/CarStateBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every float of the block numbered by its slot: the block's slot i holds i + 1.
CarStateBlock Numbered()
{
    CarStateBlock block;
    block.position = {1, 2, 3};
    block.rotation = {4, 5, 6, 7};
    // The four spins are not adjacent in the block: the steering angle, value 10, sits between
    // wheel 1 (9) and wheel 2 (11).
    block.wheelSpin = {8, 9, 11, 12};
    block.steeringAngle = 10;
    block.wheelVelocity = {13, 14, 15};
    block.frontDownforce = 16;
    block.rearDownforce = 17;
    block.slip = {18, 19, 20, 21};
    block.throttle = 22;
    block.averagePing = 23;
    block.velocity = {24, 25, 26};
    return block;
}

std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    // The body advances the index, by one for a space and by two for a byte.
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

TEST(CarStateBlock, PacksTwentySixLittleEndianFloatsInTheBlocksOrder)
{
    // 1.0f to 26.0f, four bytes each, lowest byte first.
    const std::vector<std::uint8_t> golden = FromHex(
        "0000803F 00000040 00004040 00008040 0000A040 0000C040 0000E040 00000041 00001041 00002041 00003041 00004041 00005041 "
        "00006041 00007041 00008041 00008841 00009041 00009841 0000A041 0000A841 0000B041 0000B841 0000C041 0000C841 0000D041");
    ASSERT_EQ(golden.size(), CarStateBlock::SIZE);
    EXPECT_EQ(Numbered().Pack(), golden);
}

TEST(CarStateBlock, ParsesWhatItPacksWithThePingBounded)
{
    CarStateBlock sent = Numbered();
    struct Case {
        float ping, parsed;
    };
    // A ping within the range passes unchanged, 5.0 comes back as the maximum and -1.0 as 0.
    for (const Case& c : {Case{0.05f, 0.05f}, Case{5.0f, CarStateBlock::MAX_REPORTED_PING}, Case{-1.0f, 0.0f}}) {
        sent.averagePing = c.ping;
        const std::optional<CarStateBlock> got = CarStateBlock::Parse(sent.Pack());
        ASSERT_TRUE(got) << c.ping;
        EXPECT_EQ(got->averagePing, c.parsed) << c.ping;
        EXPECT_EQ(got->position, sent.position);
        EXPECT_EQ(got->rotation.w, 7.0f);
        EXPECT_EQ(got->wheelSpin, sent.wheelSpin);
        EXPECT_EQ(got->steeringAngle, 10.0f);
        EXPECT_EQ(got->wheelVelocity, sent.wheelVelocity);
        EXPECT_EQ(got->frontDownforce, 16.0f);
        EXPECT_EQ(got->rearDownforce, 17.0f);
        EXPECT_EQ(got->slip, sent.slip);
        EXPECT_EQ(got->throttle, 22.0f);
        EXPECT_EQ(got->velocity, sent.velocity);
    }
}

TEST(CarStateBlock, DropsABlockOfAnotherLengthOrWithAValueThatIsNotFinite)
{
    const std::vector<std::uint8_t> good = Numbered().Pack();
    for (std::size_t length : {std::size_t{0}, std::size_t{4}, std::size_t{103}, std::size_t{105}, std::size_t{208}}) {
        std::vector<std::uint8_t> bytes = good;
        // A block is 26 * 4 = 104 bytes, so 103 and 105 miss by one. Zero padding decodes as
        // finite floats, so the longer inputs can fail on nothing but their length.
        bytes.resize(length, 0);
        EXPECT_FALSE(CarStateBlock::Parse(bytes)) << length << " bytes";
    }
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        CarStateBlock block = Numbered();
        block.velocity.z = bad; // the last slot
        EXPECT_FALSE(CarStateBlock::Parse(block.Pack())) << bad;
        block = Numbered();
        block.rotation.x = bad;
        EXPECT_FALSE(CarStateBlock::Parse(block.Pack())) << bad;
        block = Numbered();
        block.averagePing = bad; // not clamped into a figure
        EXPECT_FALSE(CarStateBlock::Parse(block.Pack())) << bad;
    }
}

TEST(CarStateBlock, SteeringAngleFoldsWheelZerosLocalAngle)
{
    struct Case {
        float localY, sent;
    };
    // The cases pin both edges of the fold: below 50 the angle stays, from 50 to just under 230 it
    // loses 180 (229.5 gives 49.5), 230 itself stays, and above that it loses 360 (355 gives -5).
    for (const Case& c : {Case{355, -5}, Case{60, -120}, Case{30, 30}, Case{230, 230}, Case{50, -130}, Case{49.5f, 49.5f},
                          Case{229.5f, 49.5f}, Case{230.5f, -129.5f}, Case{0, 0}}) {
        EXPECT_FLOAT_EQ(CarStateBlock::SteeringAngle(c.localY), c.sent) << c.localY;
    }
}

} // namespace
