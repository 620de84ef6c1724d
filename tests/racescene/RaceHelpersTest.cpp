/*
 * Checks the text and list helpers behind the race screens against tables of inputs and expected
 * results: lap times, placements, the standings rows to show, the first grid list and shortened
 * names. These are plain function calls that need no scene. Only the grid name test builds a
 * world, because its helper looks the drivers up in the level settings.
 */
#include "racescene/AIAPI.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/RaceHelpers.h"

#include "platform/engine/TestWorld.h"
#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferences.h"
#include "race/TavroLevelLoadVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RaceHelpersTimeText, CutsToThousandthsWithinTheHour)
{
    // Digits are cut, not rounded: 12.124f is stored slightly below its decimal, so it reads
    // 12.123. Whole hours drop out, 3725.5 - 3600 = 125.5, while minutes stay in the seconds, as
    // in 65.250. A time of -1 wraps to 3600 - 1 = 3599.
    const std::pair<float, const char*> cases[] = {
        {65.25f, "65.250"}, {0.0f, "0.000"},     {15.5f, "15.500"},  {123.456f, "123.456"},
        {12.124f, "12.123"}, {14.999f, "14.998"}, {3725.5f, "125.500"},
        // The mark of a missing time reads as the last second of the hour.
        {-1.0f, "3599.000"},
        // A fraction the general form would write with an exponent.
        {7.00003f, "7.000"},
    };
    for (const auto& [time, text] : cases) EXPECT_EQ(RaceHelpers::FormatTime(time), text) << time;
}

TEST(RaceHelpersPlacementText, NamesTheFirstThreeAndCountsOn)
{
    // The placement is an index from zero, so 0 is the winner and 3 is the fourth car.
    const std::pair<int, const char*> cases[] = {{0, "1st"}, {1, "2nd"}, {2, "3rd"}, {3, "4th"}, {19, "20th"}, {20, "21th"}};
    for (const auto& [placement, text] : cases) EXPECT_EQ(RaceHelpers::FormatPlayerPlacement(placement), text) << placement;
}

TEST(RaceHelpersDriversShown, FirstRowsThenAWindowAroundThePlayer)
{
    // The expected list holds zero-based positions in the order of the rows on screen.
    struct Case {
        int cars, rows, player;
        bool narrow;
        std::vector<int> shown;
    };
    // The first three positions keep their rows and the rest form a window around the player. With
    // 8 rows that is five positions, two on either side: player 9 gives 7 to 11. At the back the
    // window stops at the last car, so players 10 and 11 see the same rows. The narrow form has
    // three: player 6 gives 5 to 7.
    const Case cases[] = {
        {5, 8, 2, false, {0, 1, 2, 3, 4}},                // fewer cars than rows
        {12, 8, 5, false, {0, 1, 2, 3, 4, 5, 6, 7}},      // the player among the first rows
        {12, 8, 9, false, {0, 1, 2, 7, 8, 9, 10, 11}},
        {12, 8, 11, false, {0, 1, 2, 7, 8, 9, 10, 11}},   // last
        {12, 8, 10, false, {0, 1, 2, 7, 8, 9, 10, 11}},   // second to last
        {12, 6, 11, true, {0, 1, 2, 9, 10, 11}},
        {12, 6, 6, true, {0, 1, 2, 5, 6, 7}},
        {8, 8, 7, false, {0, 1, 2, 3, 4, 5, 6, 7}},       // the window meets the first rows
        {21, 8, 0, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        // A request too small for the window stays inside the list.
        {5, 3, 1, false, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaceHelpers::SubsetPositions(c.player, c.cars, c.rows, c.narrow), c.shown)
            << c.cars << " cars, " << c.rows << " rows, player at " << c.player;
    }
}

TEST(InGameScreenInitialList, ShowsTheFrontOfTheGridThenItsBack)
{
    // The first pair is cars and rows. With 12 cars on 8 rows, slots 0 to 2 are followed by the
    // last five, 7 to 11. A field smaller than the rows is listed once, without repeats.
    const std::pair<std::pair<int, int>, std::vector<int>> cases[] = {
        {{12, 8}, {0, 1, 2, 7, 8, 9, 10, 11}},
        {{5, 8}, {0, 1, 2, 3, 4}},
        {{7, 6}, {0, 1, 2, 3, 4, 5}},
        {{21, 8}, {0, 1, 2, 16, 17, 18, 19, 20}},
    };
    for (const auto& [size, slots] : cases) {
        EXPECT_EQ(InGameScreenUI::InitialGridSlots(size.first, size.second), slots) << size.first << " cars, " << size.second << " rows";
    }
}

TEST(AIAPINamesOddlySpaced, NeverFailAndKeepTheSpaceRule)
{
    // The results follow from splitting at every single space and keeping the empty parts. "Ann
    // Lee" gives Ann, an empty part and Lee, hence the two spaces in "A.  Lee". A leading space
    // makes the first part empty, so no initial is written and the rest stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {" Ann Lee", "Ann Lee"}, {"Ann  Lee", "A.  Lee"}, {"  ", " "}, {"Ann ", "A. "},
    };
    for (const auto& [name, shortened] : cases) EXPECT_EQ(AIAPI::ShortenName(name), shortened) << '"' << name << '"';
}

TEST(RaceHelpersGridNames, ComputerSlotsByRosterNamePlayerOtherwise)
{
    // The world has to exist before the first object is created in it.
    engine::TestWorld world;
    auto& settings = engine::GameObject::Create("Settings").AddComponent<TavroLevelLoadVariables>();
    AICarsDrivers known;
    known.driverName = "Zorvex_SuperLate";
    known.gridPosNumber = 0;
    AICarsDrivers fallback;
    fallback.driverName = "Driver 7"; // the configuration's name when the roster runs out
    fallback.gridPosNumber = 1;
    settings.carsDrivers = {known, fallback};
    const auto record = GameConstants::GetDriverData(std::string_view("Zorvex_SuperLate"));
    // The roster must know this name, or the record read in the next check would be empty.
    ASSERT_TRUE(record.has_value());
    // Slot 0 goes through the roster and shows RealName, not the key in driverName. Slot 1 has no
    // roster record and shows driverName itself.
    EXPECT_EQ(RaceHelpers::GetDriverOnGridPos(0), record->RealName);
    EXPECT_EQ(RaceHelpers::GetDriverOnGridPos(1), "Driver 7");
    EXPECT_EQ(RaceHelpers::GetDriverOnGridPos(2), PlayerPreferences{}.Settings.PlayerName) << "an empty slot is the player's";
    // A race order without the player's car.
    EXPECT_EQ(RaceHelpers::GetPlayerFinishPosition({}), 0);
}

} // namespace
