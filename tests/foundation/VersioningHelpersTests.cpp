/*
 * Covers parsing a three-part version string into an integer array and comparing two such arrays.
 * Parsing reports failure through its return value but still fills the array, and the comparison
 * goes part by part from the left. Arrays that are too short are refused with an exception.
 */
#include "foundation/VersioningHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

namespace {

using namespace KVD::Util::Helpers::VersioningHelpers;

TEST(VersioningHelpers, GetVersionNumbers)
{
    struct Case {
        std::string text;
        bool parsed;
        std::array<int, 3> numbers;
    };
    // A wrong number of parts leaves all three numbers at zero, while a bad part zeroes only
    // itself: "1.2.3a" gives 1, 2, 0, because trailing letters spoil the whole part.
    const Case cases[] = {
        {"1.2.3", true, {1, 2, 3}},
        {"10.0.255", true, {10, 0, 255}},
        {"1.2", false, {0, 0, 0}},
        {"1.2.3.4", false, {0, 0, 0}},
        {"", false, {0, 0, 0}},
        {"1.x.3", false, {1, 0, 3}}, // every part is parsed even after one fails
        {"x.2.3", false, {0, 2, 3}},
        {"1..3", false, {1, 0, 3}},
        {"1.2.3a", false, {1, 2, 0}},
        {"1.2.99999999999", false, {1, 2, 0}}, // out of integer range
    };
    for (const auto& c : cases) {
        // Starting from sevens shows that every slot is overwritten, even when parsing fails.
        std::array<int, 3> numbers{7, 7, 7};
        EXPECT_EQ(GetVersionNumbers(c.text, numbers), c.parsed) << c.text;
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
}

TEST(VersioningHelpers, IsANewerVersionNumber)
{
    struct Case {
        std::array<int, 3> a;
        std::array<int, 3> b;
        bool newer;
    };
    // The first differing part decides: 1.10.0 beats 1.9.9 because 10 is greater than 9 as a
    // number, though not as text. Equal versions are not newer.
    const Case cases[] = {
        {{1, 10, 0}, {1, 9, 9}, true},
        {{1, 2, 3}, {1, 2, 3}, false},
        {{0, 9, 9}, {1, 0, 0}, false},
        {{2, 0, 0}, {1, 99, 99}, true},
        {{1, 2, 4}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 3, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsANewerVersionNumber(c.a, c.b), c.newer)
            << c.a[0] << "." << c.a[1] << "." << c.a[2] << " vs " << c.b[0] << "." << c.b[1]
            << "." << c.b[2];
    }
}

TEST(VersioningHelpers, ShortVersionArraysAreARangeError)
{
    const std::array<int, 2> shortVersion{1, 2};
    const std::array<int, 3> version{1, 2, 3};
    // The short array is tried on each side, since both arguments need three parts.
    EXPECT_THROW(IsANewerVersionNumber(shortVersion, version), std::out_of_range);
    EXPECT_THROW(IsANewerVersionNumber(version, shortVersion), std::out_of_range);
}

} // namespace
