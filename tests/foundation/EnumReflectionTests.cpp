/*
 * Checks that enumerations declared with the project's macro can be turned into names and back,
 * first at compile time on a small sample and then at run time on the game's own types. A shared
 * template walks the members of a type, converts each name both ways and compares the count with a
 * number given by the caller. The remaining tests pin unusual numbering, rejected input,
 * undeclared values and the published size constants.
 */
#include "foundation/EnumHelpers.h"
#include "foundation/EnvironmentName.h"
#include "foundation/GameConstants.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

// Members without a value follow the previous one, negative values included.
ZORVEX_ENUM(Sample, int, First, Jump = 5, AfterJump, Negative = -2, AfterNegative, )

static_assert(zorvex::EnumCount<Sample>() == 5);
// The sample numbers as First 0, Jump 5, AfterJump 6, Negative -2, AfterNegative -1, and its
// trailing comma adds no sixth member. As static assertions these also require the lookups to work
// in constant expressions; a break stops the build.
static_assert(static_cast<int>(zorvex::EnumFromName<Sample>("First").value()) == 0);
static_assert(static_cast<int>(zorvex::EnumFromName<Sample>("AfterJump").value()) == 6);
static_assert(static_cast<int>(zorvex::EnumFromName<Sample>("AfterNegative").value()) == -1);
static_assert(zorvex::EnumName(Sample::Negative) == "Negative");

using namespace GameConstants;
namespace EnumHelpers = KVD::Util::Helpers::EnumHelpers;

// Every member's name reads back as that member, and no two members share a name or value.
template <typename E>
void ExpectNamesRoundTrip(int expectedCount)
{
    // A failed ASSERT returns from this helper alone, which is why it must return void. The caller
    // carries on with the next enumeration.
    ASSERT_EQ(EnumHelpers::GetLength<E>(), expectedCount);
    std::set<std::string> names;
    std::set<int> values;
    for (const auto& member : zorvex::EnumMembers<E>()) {
        EXPECT_EQ(EnumHelpers::FromString<E>(member.name), member.value) << member.name;
        EXPECT_EQ(EnumHelpers::Description(member.value), member.name);
        // Sets collapse duplicates, so a repeated name or value leaves them smaller than the
        // expected count.
        names.insert(std::string(member.name));
        values.insert(static_cast<int>(member.value));
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(expectedCount));
    EXPECT_EQ(values.size(), static_cast<std::size_t>(expectedCount));
}

TEST(EnumReflection, EveryEnumerationRoundTripsItsMemberNames)
{
    // The counts are written out by hand, so adding or removing a member of any of these types
    // needs the number changed here as well.
    ExpectNamesRoundTrip<CarTypes>(5);
    ExpectNamesRoundTrip<Tracks>(13);
    ExpectNamesRoundTrip<AIDifficulty>(4);
    ExpectNamesRoundTrip<DayNight>(3);
    ExpectNamesRoundTrip<RaceType>(4);
    ExpectNamesRoundTrip<SingleRaceMode>(2);
    ExpectNamesRoundTrip<MultplayerMode>(2);
    ExpectNamesRoundTrip<RaceWeekendPhase>(4);
    ExpectNamesRoundTrip<ControlMode>(4);
    ExpectNamesRoundTrip<SteeringAssistState>(4);
    ExpectNamesRoundTrip<CarCameraTypes>(9);
    ExpectNamesRoundTrip<LogInMode>(5);
    ExpectNamesRoundTrip<NameState>(6);
    ExpectNamesRoundTrip<AdNetwork>(8);
    ExpectNamesRoundTrip<ExternalControllerType>(5);
    ExpectNamesRoundTrip<NavigationKey>(8);
    ExpectNamesRoundTrip<SkinType>(2);
    ExpectNamesRoundTrip<CustomSkinType>(21);
    ExpectNamesRoundTrip<SkinState>(3);
    ExpectNamesRoundTrip<CarSkinPart>(10);
    ExpectNamesRoundTrip<CareerDifficultyLevel>(6);
    ExpectNamesRoundTrip<Gender>(3);
    ExpectNamesRoundTrip<KVD::Util::EnvironmentName>(7);
}

TEST(EnumReflection, CustomSkinValuesDoNotFollowTheirNames)
{
    struct Case {
        const char* name;
        int value;
    };
    // Values follow declaration order, not the digits in the name: 0 to 7 keep their number, 16 to
    // 20 take 8 to 12, and 8 to 15 take 13 to 20. Code must not compute a value from the digits.
    const Case cases[] = {{"CustomSkin0", 0},   {"CustomSkin7", 7},   {"CustomSkin16", 8},
                          {"CustomSkin20", 12}, {"CustomSkin8", 13},  {"CustomSkin15", 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(EnumHelpers::FromString<CustomSkinType>(c.name)), c.value)
            << c.name;
    }
}

TEST(EnumReflection, FromStringRejectsUnknownAndWrongCaseNames)
{
    EXPECT_EQ(EnumHelpers::FromString<CarTypes>("StreetStock"), CarTypes::StreetStock);
    // Matching is exact: case counts, blanks are not trimmed and the empty text is no member.
    // Failure is an exception, not a default value.
    EXPECT_THROW(EnumHelpers::FromString<CarTypes>("streetstock"), std::invalid_argument);
    EXPECT_THROW(EnumHelpers::FromString<CarTypes>("Truck"), std::invalid_argument);
    EXPECT_THROW(EnumHelpers::FromString<CarTypes>(""), std::invalid_argument);
    EXPECT_THROW(EnumHelpers::FromString<CarTypes>(" AMod"), std::invalid_argument);
}

TEST(EnumReflection, DescriptionIsTheMemberNameOrTheNumberOfAnUndeclaredValue)
{
    EXPECT_EQ(EnumHelpers::Description(CarTypes::SuperLateModel), "SuperLateModel");
    // An undeclared value does not throw in this direction; its number becomes the text.
    EXPECT_EQ(EnumHelpers::Description(static_cast<CarTypes>(42)), "42");
}

TEST(EnumReflection, SizesAndEnvironment)
{
    // These constants must stay equal to the member counts used in the round-trip test: 4, 4, 5
    // and 13.
    EXPECT_EQ(CONTROLMODE_LENGTH, 4);
    EXPECT_EQ(AIDIFFICULTY_LENGTH, 4);
    EXPECT_EQ(CARTYPES_LENGTH, 5);
    EXPECT_EQ(TRACKS_LENGTH, 13);
    EXPECT_EQ(ENVIRONMENT, "Live");
}

} // namespace
