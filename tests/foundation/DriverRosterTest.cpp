/*
 * Checks the driver enumeration, the class rosters, the driver records and the skin and texture
 * lookups against fixed counts, ordinals, paths and log texts. Plain data checks run without a
 * fixture; tests that watch logging or swap the records use one that captures log lines and
 * restores the global hooks afterwards. The log handler and the registered-records query are
 * process-wide state, so a test that sets either depends on that cleanup. Texture lookups get a
 * fake loader that answers from a set of paths and remembers the order of requests, which makes
 * fallbacks visible.
 */
#include "foundation/DriverRoster.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace GameConstants;

// One captured log call. The text is stored by value because the handler receives it by reference
// and the tests read it after the call has returned.
struct LogLine {
    engine::LogType type;
    std::string text;
};

// Loops over this list stay clear of the error branches; tests of those branches cast a number
// such as 5, 7, 9 or -1 instead.
constexpr CarTypes kAllClasses[] = {CarTypes::SuperLateModel, CarTypes::AMod,
                                    CarTypes::CrateLateModel, CarTypes::BMod,
                                    CarTypes::StreetStock};

// Records every log line; afterwards the lookups search the shipped records again.
class DriverRosterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed; a log call after that would write into a dead vector.
        engine::Log::SetHandler(
            [this](engine::LogType type, const std::string& text) { lines.push_back({type, text}); });
    }
    void TearDown() override
    {
        engine::Log::SetHandler({});
        // A query set by a test refers to a vector local to the test body, which is already gone
        // when TearDown runs. No lookup may happen between the end of the body and this reset.
        SetRegisteredDriversQuery({});
    }

    // Kept in call order and never cleared by the fixture during a test, so a test with several
    // phases must clear it itself before counting again.
    std::vector<LogLine> lines;
};

// ---- The roster itself ----

TEST(DriverRosterData, HundredThirtyMembersNamedFirstUnderscoreLast)
{
    const auto members = zorvex::EnumMembers<Driver>();
    ASSERT_EQ(members.size(), 130u);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Values equal positions, so the members run from 0 to 129 without gaps. Other tests rely
        // on this when they cast 100 to get a declared member and 130 to get the first undeclared
        // value.
        EXPECT_EQ(static_cast<int>(members[i].value), static_cast<int>(i));
        const std::string_view name = members[i].name;
        // One underscore that is neither first nor last means a split at it gives exactly two
        // non-empty parts.
        EXPECT_EQ(std::ranges::count(name, '_'), 1) << name;
        EXPECT_NE(name.front(), '_') << name;
        EXPECT_NE(name.back(), '_') << name;
        names.insert(name);
    }
    // The set drops duplicates, so a size equal to the member count proves the names distinct.
    EXPECT_EQ(names.size(), 130u);
}

TEST(DriverRosterData, HouseDriversLeadTheirClassBlocks)
{
    const std::pair<CarTypes, Driver> house[] = {
        {CarTypes::StreetStock, Driver::Zorvex_StreetStock},
        {CarTypes::AMod, Driver::Zorvex_AMod},
        {CarTypes::CrateLateModel, Driver::Zorvex_CrateLate},
        {CarTypes::BMod, Driver::Zorvex_BMod},
        {CarTypes::SuperLateModel, Driver::Zorvex_SuperLate},
    };
    // The house drivers sit 21 values apart: 0, 21, 42, 63, 84. Inserting a member before any of
    // them shifts the later ones and breaks these ordinals.
    EXPECT_EQ(static_cast<int>(Driver::Zorvex_StreetStock), 0);
    EXPECT_EQ(static_cast<int>(Driver::Zorvex_AMod), 21);
    EXPECT_EQ(static_cast<int>(Driver::Zorvex_CrateLate), 42);
    EXPECT_EQ(static_cast<int>(Driver::Zorvex_BMod), 63);
    EXPECT_EQ(static_cast<int>(Driver::Zorvex_SuperLate), 84);
    for (const auto& [car, driver] : house) {
        EXPECT_EQ(GetHouseDriver(car), driver);
        // The house driver must also be first in the roster, not merely a member of it.
        EXPECT_EQ(GetDriversForCarType(car).front(), driver);
    }
    // An unknown class yields no house driver, unlike the roster lookup, which substitutes the
    // Super Late roster. The preset fallback depends on this empty result to know when to stop.
    EXPECT_EQ(GetHouseDriver(static_cast<CarTypes>(5)), std::nullopt);
}

TEST(DriverRosterData, RostersCoverEveryDriverButTheRetiredOneExactlyOnce)
{
    // The sizes add up to 23 + 26 + 23 + 21 + 36 = 129, one less than the 130 declared members.
    EXPECT_EQ(StreetStockDrivers.size(), 23u);
    EXPECT_EQ(AModDrivers.size(), 26u);
    EXPECT_EQ(BModDrivers.size(), 23u);
    EXPECT_EQ(CrateLateModelDrivers.size(), 21u);
    EXPECT_EQ(SuperLateModelDrivers.size(), 36u);

    // Counts appearances by driver value across the five rosters, so a driver listed twice, in one
    // class or in two, shows up as a count of 2.
    std::map<int, int> seen;
    for (const CarTypes car : kAllClasses) {
        for (const Driver driver : GetDriversForCarType(car)) {
            ++seen[static_cast<int>(driver)];
        }
    }
    EXPECT_EQ(seen.size(), 129u);
    // Value 100 is still declared but belongs to no roster. Removing the member instead would
    // renumber those after it.
    EXPECT_FALSE(seen.contains(100));
    for (const auto& [value, count] : seen) {
        EXPECT_EQ(count, 1) << value;
    }
    // Spot checks of the roster order the garage lists.
    EXPECT_EQ(static_cast<int>(AModDrivers[3]), 22);
    // Roster position and enum value are independent: position 2 holds 125 while position 25 holds
    // 91. Code that needs the garage order must walk the roster, not sort by value.
    EXPECT_EQ(static_cast<int>(SuperLateModelDrivers[2]), 125);
    EXPECT_EQ(static_cast<int>(SuperLateModelDrivers[25]), 91);
    EXPECT_EQ(static_cast<int>(StreetStockDrivers.back()), 122);
}

TEST(DriverRosterData, CareerFieldsAreNineteenOfTheClassLedByTheHouseDriver)
{
    // The spans only view the driver lists and own nothing, so the lists have to outlive the
    // table.
    struct Field {
        CarTypes car;
        std::span<const Driver> easy, medium, hard, insane;
    };
    const Field fields[] = {
        {CarTypes::StreetStock, StreetStockEasyDrivers, StreetStockMediumDrivers,
         StreetStockHardDrivers, StreetStockInsaneDrivers},
        {CarTypes::AMod, AModEasyDrivers, AModMediumDrivers, AModHardDrivers, AModInsaneDrivers},
        {CarTypes::BMod, BModEasyDrivers, BModMediumDrivers, BModHardDrivers, BModInsaneDrivers},
        {CarTypes::CrateLateModel, CrateLateModelEasyDrivers, CrateLateModelMediumDrivers,
         CrateLateModelHardDrivers, CrateLateModelInsaneDrivers},
        {CarTypes::SuperLateModel, SuperLateModelEasyDrivers, SuperLateModelMediumDrivers,
         SuperLateModelHardDrivers, SuperLateModelInsaneDrivers},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(std::string(zorvex::EnumName(field.car)));
        // A hard assertion, because front() on an empty span below would be undefined behaviour.
        ASSERT_EQ(field.easy.size(), 19u);
        EXPECT_EQ(field.easy.front(), GetHouseDriver(field.car));
        // All four difficulties race the same drivers in the same order, so the roster check
        // further down needs to walk just the easy list to cover the other three.
        EXPECT_TRUE(std::ranges::equal(field.easy, field.medium));
        EXPECT_TRUE(std::ranges::equal(field.easy, field.hard));
        EXPECT_TRUE(std::ranges::equal(field.easy, field.insane));
        // Held in one variable so that the iterator returned by find and the end it is compared
        // with come from the same range.
        const auto roster = GetDriversForCarType(field.car);
        for (const Driver driver : field.easy) {
            EXPECT_NE(std::ranges::find(roster, driver), roster.end()) << zorvex::EnumName(driver);
        }
    }
    // The career field has its own order too; index 18 is the last of the 19 places.
    EXPECT_EQ(static_cast<int>(SuperLateModelEasyDrivers[7]), 103);
    EXPECT_EQ(static_cast<int>(SuperLateModelEasyDrivers[18]), 105);
}

TEST(DriverRosterData, EveryRosterDriverHasOneFilledInRecordWithAUniqueName)
{
    const auto records = ShippedDriverRecords();
    ASSERT_EQ(records.size(), 129u);
    std::set<std::string> realNames;
    std::set<int> refs;
    for (const KVDDriver& record : records) {
        SCOPED_TRACE(record.RealName);
        EXPECT_FALSE(record.RealName.empty());
        EXPECT_FALSE(record.NickName.empty());
        EXPECT_FALSE(record.Hobbies.empty());
        EXPECT_FALSE(record.HomeTown.empty());
        EXPECT_GE(record.Age, 16);
        EXPECT_LE(record.Age, 70);
        EXPECT_GE(record.YearsRacing, 1);
        // Racing must have begun after the age of ten: a driver of 30 may have at most 19 years,
        // since 19 < 30 - 10, and one of 16 at most 5.
        EXPECT_LT(record.YearsRacing, record.Age - 10);
        EXPECT_GE(record.AlternateSkinCount, 0);
        // A display name must never read as a member name, or the name lookups would collide.
        EXPECT_FALSE(zorvex::EnumFromName<Driver>(record.RealName).has_value());
        realNames.insert(record.RealName);
        refs.insert(static_cast<int>(record.DriverRef));
    }
    // Both sets as large as the record list means no display name and no driver occurs twice. A
    // second record for a driver would be unreachable, because lookups return the first.
    EXPECT_EQ(realNames.size(), records.size());
    EXPECT_EQ(refs.size(), records.size());
    EXPECT_FALSE(refs.contains(100));
}

// ---- Record lookups ----

TEST_F(DriverRosterTest, RecordLookupsByMemberByNameAndByDisplayName)
{
    // This result is the reference for the other two lookups, so its presence is asserted before
    // it is dereferenced.
    const auto byMember = GetDriverData(Driver::Zorvex_SuperLate);
    ASSERT_TRUE(byMember.has_value());
    EXPECT_EQ(byMember->DriverRef, Driver::Zorvex_SuperLate);

    // The explicit string_view selects the overload that takes a member name rather than a Driver
    // value. Comparing whole optionals checks every compared field of the record, not just that
    // something was found.
    EXPECT_EQ(GetDriverData(std::string_view("Zorvex_SuperLate")), byMember);
    EXPECT_EQ(GetDriverDataFromRealName(byMember->RealName), byMember);

    // Display names, wrong case and unknown texts find nothing, without a log line.
    EXPECT_EQ(GetDriverData(std::string_view(byMember->RealName)), std::nullopt);
    EXPECT_EQ(GetDriverData(std::string_view("zorvex_superlate")), std::nullopt);
    EXPECT_EQ(GetDriverData(std::string_view("")), std::nullopt);
    // The two text lookups do not overlap: a member name is not accepted as a display name, just
    // as a display name is not accepted as a member name above.
    EXPECT_EQ(GetDriverDataFromRealName("Zorvex_SuperLate"), std::nullopt);
    EXPECT_TRUE(lines.empty());
}

TEST_F(DriverRosterTest, DriverWithoutARecordLogsAnError)
{
    // Both values lack a record but differ in how they are reported. 100 is a declared member, so
    // the message carries its name; 130 lies past the last member, so the message carries the
    // number.
    EXPECT_EQ(GetDriverData(static_cast<Driver>(100)), std::nullopt);
    EXPECT_EQ(GetDriverData(static_cast<Driver>(130)), std::nullopt);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, engine::LogType::Error);
    EXPECT_EQ(lines[0].text, "No registered driver data for Victor_Quenby");
    EXPECT_EQ(lines[1].text, "No registered driver data for 130");
}

TEST_F(DriverRosterTest, LookupsSearchTheRegisteredRecords)
{
    // Two records share one driver on purpose, with different display names, to show which one a
    // lookup returns.
    const std::vector<KVDDriver> registered = {
        {"First Copy", "A", 30, 5, "x", "y", Driver::Zorvex_AMod, 1},
        {"Second Copy", "B", 31, 6, "x", "y", Driver::Zorvex_AMod, 2},
    };
    // The query hands out a view of the local vector, so the vector must stay alive and unmoved
    // for as long as lookups run in this test.
    SetRegisteredDriversQuery([&registered] { return std::span(registered); });
    // The first record of a driver wins, also when found through a later record's display name.
    EXPECT_EQ(GetDriverData(Driver::Zorvex_AMod)->RealName, "First Copy");
    // The display name matches the second record, yet the result is the first: the match supplies
    // the driver, and the record returned is the one a lookup by that driver gives.
    EXPECT_EQ(GetDriverDataFromRealName("Second Copy")->RealName, "First Copy");
    // This driver has a shipped record, so finding nothing shows that registered records replace
    // the shipped ones instead of adding to them.
    EXPECT_EQ(GetDriverData(Driver::Zorvex_BMod), std::nullopt);
}

// ---- Rosters and skins by class ----

TEST_F(DriverRosterTest, ClassOutsideTheFiveGetsTheSuperLateRosterAndTable)
{
    const auto unknown = static_cast<CarTypes>(9);
    EXPECT_TRUE(std::ranges::equal(GetDriversForCarType(unknown), SuperLateModelDrivers));
    EXPECT_TRUE(std::ranges::equal(GetCustomSkinsForCarType(unknown), SuperLateModelCustomSkins));
    const auto names = GetDriverNamesForCarType(unknown);
    ASSERT_EQ(names.size(), SuperLateModelDrivers.size());
    EXPECT_EQ(names.front(), "Zorvex_SuperLate");
    // Three calls, one error apiece. The skin lookup and the name lookup report the same text as
    // the roster lookup, and the name lookup must not log twice.
    ASSERT_EQ(lines.size(), 3u);
    for (const LogLine& line : lines) {
        EXPECT_EQ(line.type, engine::LogType::Error);
        EXPECT_EQ(line.text, "No drivers found for 9.");
    }
}

TEST_F(DriverRosterTest, DriverNamesFollowRosterOrder)
{
    const auto names = GetDriverNamesForCarType(CarTypes::AMod);
    ASSERT_EQ(names.size(), AModDrivers.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Names are compared position by position, so a sorted list would fail even with the right
        // contents.
        EXPECT_EQ(names[i], zorvex::EnumName(AModDrivers[i]));
    }
    EXPECT_EQ(names[3], zorvex::EnumName(static_cast<Driver>(22)));
    EXPECT_TRUE(lines.empty());
}

std::vector<std::string> SkinNames(const std::vector<CustomSkinUnlock>& skins)
{
    // Keeps the order of the input and drops the unlock level, so the comparisons in the next test
    // cover both which skins are returned and in what order.
    std::vector<std::string> names;
    for (const auto& [skin, level] : skins) {
        names.emplace_back(zorvex::EnumName(skin));
    }
    return names;
}

TEST_F(DriverRosterTest, CustomSkinsUnlockedByCareerLevel)
{
    using Names = std::vector<std::string>;
    // These 13 skins need no career level. With two more for each of Easy, Medium, Hard and Insane
    // the total is 13 + 4 * 2 = 21, the table size checked below.
    const Names none = {"CustomSkin0",  "CustomSkin1",  "CustomSkin2",  "CustomSkin3",
                        "CustomSkin4",  "CustomSkin5",  "CustomSkin6",  "CustomSkin7",
                        "CustomSkin16", "CustomSkin17", "CustomSkin18", "CustomSkin19",
                        "CustomSkin20"};
    for (const CarTypes car : kAllClasses) {
        SCOPED_TRACE(std::string(zorvex::EnumName(car)));
        EXPECT_EQ(SkinNames(GetCustomCarSkinsForCareerDifficulty(car, CareerDifficultyLevel::None)),
                  none);
        // The lookup matches one level exactly and does not accumulate: Easy returns its own two
        // skins without the 13 from None. A caller wanting everything unlocked so far has to
        // combine levels.
        EXPECT_EQ(SkinNames(GetCustomCarSkinsForCareerDifficulty(car, CareerDifficultyLevel::Easy)),
                  (Names{"CustomSkin8", "CustomSkin9"}));
        EXPECT_EQ(SkinNames(GetCustomCarSkinsForCareerDifficulty(car, CareerDifficultyLevel::Medium)),
                  (Names{"CustomSkin10", "CustomSkin11"}));
        EXPECT_EQ(SkinNames(GetCustomCarSkinsForCareerDifficulty(car, CareerDifficultyLevel::Hard)),
                  (Names{"CustomSkin12", "CustomSkin13"}));
        EXPECT_EQ(SkinNames(GetCustomCarSkinsForCareerDifficulty(car, CareerDifficultyLevel::Insane)),
                  (Names{"CustomSkin14", "CustomSkin15"}));
        // Completed has no skins of its own, and an empty result for it is normal, so nothing is
        // logged.
        EXPECT_TRUE(
            GetCustomCarSkinsForCareerDifficulty(car, CareerDifficultyLevel::Completed).empty());
        EXPECT_EQ(GetCustomSkinsForCarType(car).size(), 21u);
    }
    EXPECT_TRUE(lines.empty());

    // An unknown class falls back to the Super Late table and the level filter still applies,
    // giving the two Hard skins. One error names both arguments, with the class as a number
    // because it has no name.
    EXPECT_EQ(SkinNames(GetCustomCarSkinsForCareerDifficulty(static_cast<CarTypes>(-1),
                                                             CareerDifficultyLevel::Hard)),
              (Names{"CustomSkin12", "CustomSkin13"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, engine::LogType::Error);
    EXPECT_EQ(lines[0].text,
              "Could not find custom skins - Car Type: -1 Career Difficulty: Hard. Returning Super Late's");
}

TEST(DriverRosterData, PaletteIsHundredLowerCaseHexColours)
{
    ASSERT_EQ(CarSkinColours.size(), 100u);
    for (const std::string_view colour : CarSkinColours) {
        // A hard assertion, since substr(1) would throw on an empty string. Seven characters are
        // the hash sign and two hex digits each for red, green and blue.
        ASSERT_EQ(colour.size(), 7u) << colour;
        EXPECT_EQ(colour.front(), '#');
        EXPECT_TRUE(std::ranges::all_of(colour.substr(1), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        })) << colour;
    }
    // Copied into a std::string because strtol needs a terminating null, which a string_view does
    // not promise.
    const std::string third(CarSkinColours[3].substr(1));
    const long rgb = std::strtol(third.c_str(), nullptr, 16);
    // Six hex digits fill 24 bits, so shifting by 16 leaves red alone without a mask, while green
    // and blue need one. The entry reads cc3333: cc is 204 and 33 is 51.
    EXPECT_EQ(rgb >> 16, 204);
    EXPECT_EQ((rgb >> 8) & 0xff, 51);
    EXPECT_EQ(rgb & 0xff, 51);
    // Some colours occur at two positions, so a colour does not identify a single palette index.
    // Removing a duplicate would also shift every later index.
    for (const auto& [a, b] : {std::pair{18, 19}, {23, 25}, {29, 39}, {72, 73}, {77, 78}}) {
        EXPECT_EQ(CarSkinColours[a], CarSkinColours[b]);
    }
    EXPECT_EQ(CarSkinColours[0], "#ff7b7b");
    EXPECT_EQ(CarSkinColours[99], "#000000");
}

// ---- Alternate-skin totals ----

int RosterSum(CarTypes car)
{
    // Adds up the records independently of the function under test. The lookup result is
    // dereferenced unchecked, which holds with the shipped records because they cover every roster
    // driver; with a smaller registered set it would not.
    int sum = 0;
    for (const Driver driver : GetDriversForCarType(car)) {
        sum += GetDriverData(driver)->AlternateSkinCount;
    }
    return sum;
}

TEST_F(DriverRosterTest, AlternateSkinTotalsSumTheClassRoster)
{
    for (const CarTypes car : kAllClasses) {
        EXPECT_EQ(GetTotalAlternateSkinsForCarType(car), RosterSum(car))
            << zorvex::EnumName(car);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(DriverRosterTest, AlternateSkinTotalIsCountedOnceAndKept)
{
    // Not const, because the test later changes a count behind the query's back to tell a kept
    // total from a fresh one.
    std::vector<KVDDriver> registered = {
        {"House", "H", 30, 5, "x", "y", Driver::Zorvex_BMod, 3},
        {"Other", "O", 30, 5, "x", "y", Driver::Jake_Thornwaite, 4},
    };
    SetRegisteredDriversQuery([&registered] { return std::span(registered); });

    // Roster drivers without a record add nothing (each lookup logs its miss).
    EXPECT_EQ(GetTotalAlternateSkinsForCarType(CarTypes::BMod), 7);
    EXPECT_EQ(lines.size(), BModDrivers.size() - 2);
    EXPECT_EQ(lines.front().text,
              fmt::format("No registered driver data for {0}", zorvex::EnumName(BModDrivers[2])));

    // Changed in place without registering again. A recount would give 10 + 4 = 14 and log the 21
    // misses once more; the kept total stays at 7 and logs nothing.
    registered[0].AlternateSkinCount = 10;
    lines.clear();
    EXPECT_EQ(GetTotalAlternateSkinsForCarType(CarTypes::BMod), 7);
    EXPECT_TRUE(lines.empty());

    // Registering records anew counts afresh.
    SetRegisteredDriversQuery([&registered] { return std::span(registered); });
    EXPECT_EQ(GetTotalAlternateSkinsForCarType(CarTypes::BMod), 14);
}

TEST_F(DriverRosterTest, AlternateSkinTotalOfAClassOutsideTheFiveIsZero)
{
    // There is no substitution here: an unknown class totals zero, although the roster lookup
    // would give it the Super Late drivers.
    EXPECT_EQ(GetTotalAlternateSkinsForCarType(static_cast<CarTypes>(7)), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, engine::LogType::Error);
    EXPECT_EQ(lines[0].text, "No alternate skins found for car type: 7");
}

// ---- Resource paths and texture lookups ----

TEST_F(DriverRosterTest, ResourcePaths)
{
    // An index of -1 means the driver's base skin and adds no suffix. Zero is a real alternate and
    // gets "_0", so a test for a positive index would be wrong.
    EXPECT_EQ(DriverResourcePath(Driver::Zorvex_SuperLate, CarTypes::SuperLateModel, -1),
              "DriverData/SuperLateModel/Zorvex_SuperLate");
    EXPECT_EQ(DriverResourcePath(Driver::Zorvex_SuperLate, CarTypes::SuperLateModel, 2),
              "DriverData/SuperLateModel/Zorvex_SuperLate_2");
    EXPECT_EQ(DriverResourcePath(Driver::Donnie_BrackwellJr, CarTypes::StreetStock, 0),
              "DriverData/StreetStock/Donnie_BrackwellJr_0");
    EXPECT_EQ(DriverThumbnailResourcePath(Driver::Zorvex_AMod, CarTypes::AMod, -1),
              "SkinThumbnails/PresetSkins/AMod/Zorvex_AMod");
    EXPECT_EQ(DriverThumbnailResourcePath(Driver::Zorvex_AMod, CarTypes::AMod, 11),
              "SkinThumbnails/PresetSkins/AMod/Zorvex_AMod_11");

    // Custom skins are stored per body shape: both late model classes share one folder and both
    // modified classes another, while preset paths above use a folder per class.
    EXPECT_EQ(CustomSkinResourcePath("Flames", CarTypes::SuperLateModel), "CustomSkins/LateModel/Flames");
    EXPECT_EQ(CustomSkinResourcePath("Flames", CarTypes::CrateLateModel), "CustomSkins/LateModel/Flames");
    EXPECT_EQ(CustomSkinResourcePath("Flames", CarTypes::AMod), "CustomSkins/Modifieds/Flames");
    EXPECT_EQ(CustomSkinResourcePath("Flames", CarTypes::BMod), "CustomSkins/Modifieds/Flames");
    EXPECT_EQ(CustomSkinResourcePath("Flames", CarTypes::StreetStock), "CustomSkins/StreetStock/Flames");

    const CustomSkinType skin = CustomSkinType::CustomSkin16;
    EXPECT_EQ(CustomSkinThumbnailResourcePath(skin, CarTypes::SuperLateModel),
              "SkinThumbnails/CustomSkins/LateModel/CustomSkin16");
    EXPECT_EQ(CustomSkinThumbnailResourcePath(skin, CarTypes::CrateLateModel),
              "SkinThumbnails/CustomSkins/LateModel/CustomSkin16");
    EXPECT_EQ(CustomSkinThumbnailResourcePath(skin, CarTypes::StreetStock),
              "SkinThumbnails/CustomSkins/StreetStock/CustomSkin16");
    EXPECT_EQ(CustomSkinThumbnailResourcePath(skin, CarTypes::AMod),
              "SkinThumbnails/CustomSkins/Modifieds/CustomSkin16");
    EXPECT_EQ(CustomSkinThumbnailResourcePath(skin, CarTypes::BMod),
              "SkinThumbnails/CustomSkins/Modifieds/CustomSkin16");
    EXPECT_TRUE(lines.empty());

    // An unknown class still yields a usable path, in the late model folder, and the error is the
    // sole sign that the class was wrong.
    EXPECT_EQ(CustomSkinThumbnailResourcePath(skin, static_cast<CarTypes>(5)),
              "SkinThumbnails/CustomSkins/LateModel/CustomSkin16");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, engine::LogType::Error);
    EXPECT_EQ(lines[0].text, "Could not find path for car type: 5");
}

// A resource folder holding some textures; records every path asked for.
struct FakeResources {
    // Paths must match exactly, suffix included.
    std::set<std::string> present;
    std::vector<std::string> asked;

    std::optional<std::string> operator()(const std::string& path)
    {
        // Recorded before the check, so requests that find nothing are visible too; the fallback
        // tests count on that.
        asked.push_back(path);
        if (!present.contains(path)) {
            return std::nullopt;
        }
        // The prefix distinguishes a value produced by the loader from a path that was merely
        // passed through.
        return "texture:" + path;
    }
};

TEST_F(DriverRosterTest, PresetSkinFallsBackOnceToTheHouseDriversPreset)
{
    // Only alternate 1 of this driver exists, plus the house preset without a suffix. The trailing
    // empty braces start the request list empty.
    FakeResources resources{{"DriverData/BMod/Zorvex_BMod", "DriverData/BMod/Jake_Thornwaite_1"}, {}};

    EXPECT_EQ(GetPresetDriverResource(Driver::Jake_Thornwaite, CarTypes::BMod, 1, resources),
              "texture:DriverData/BMod/Jake_Thornwaite_1");
    EXPECT_TRUE(lines.empty());

    // Alternate 3 is missing, so the result is the house driver's base preset, not this driver's
    // alternate 1. The warning quotes the path that failed.
    EXPECT_EQ(GetPresetDriverResource(Driver::Jake_Thornwaite, CarTypes::BMod, 3, resources),
              "texture:DriverData/BMod/Zorvex_BMod");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, engine::LogType::Warning);
    EXPECT_EQ(lines[0].text,
              "Preset Skin not found - loading default preset. Skin: DriverData/BMod/Jake_Thornwaite_3");

    // With the house preset missing as well there is no texture, after exactly one retry.
    resources.present.clear();
    resources.asked.clear();
    EXPECT_EQ(GetPresetDriverResource(Driver::Jake_Thornwaite, CarTypes::BMod, -1, resources),
              std::nullopt);
    // The request list is read from this very object, so the lookup has to call it rather than a
    // copy. Two entries in this order show the driver first, the house driver second and no
    // further attempt.
    EXPECT_EQ(resources.asked,
              (std::vector<std::string>{"DriverData/BMod/Jake_Thornwaite", "DriverData/BMod/Zorvex_BMod"}));

    // A class outside the five has no house driver to fall back to.
    resources.asked.clear();
    EXPECT_EQ(GetPresetDriverResource(Driver::Jake_Thornwaite, static_cast<CarTypes>(6), -1, resources),
              std::nullopt);
    // The number stands in for the class name in the folder. A single request confirms that the
    // lookup stops when there is no house driver.
    EXPECT_EQ(resources.asked, (std::vector<std::string>{"DriverData/6/Jake_Thornwaite"}));
}

TEST_F(DriverRosterTest, CustomSkinFallsBackToTheHouseDriversPreset)
{
    FakeResources resources{{"CustomSkins/StreetStock/Stripes", "DriverData/StreetStock/Zorvex_StreetStock"}, {}};

    EXPECT_EQ(GetCustomSkinResource("Stripes", CarTypes::StreetStock, resources),
              "texture:CustomSkins/StreetStock/Stripes");
    // A missing custom skin falls back to a driver preset, so the result comes from a different
    // folder tree than the one first asked for.
    EXPECT_EQ(GetCustomSkinResource("Checks", CarTypes::StreetStock, resources),
              "texture:DriverData/StreetStock/Zorvex_StreetStock");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, engine::LogType::Warning);
    EXPECT_EQ(lines[0].text,
              "Custom Skin not found - loading default preset. Skin: CustomSkins/StreetStock/Checks");

    // For this class neither the custom skin nor the house preset is present, and the Street Stock
    // preset is not borrowed.
    EXPECT_EQ(GetCustomSkinResource("Checks", CarTypes::AMod, resources), std::nullopt);
}

TEST_F(DriverRosterTest, ThumbnailsHaveNoFallback)
{
    FakeResources resources{{"SkinThumbnails/PresetSkins/AMod/Zorvex_AMod"}, {}};
    EXPECT_EQ(GetThumbnailForDriver(Driver::Zorvex_AMod, CarTypes::AMod, -1, resources),
              "texture:SkinThumbnails/PresetSkins/AMod/Zorvex_AMod");
    EXPECT_EQ(GetThumbnailForDriver(Driver::Nathan_Crowbeck, CarTypes::AMod, -1, resources), std::nullopt);
    EXPECT_EQ(GetThumbnailForCustomSkin(CustomSkinType::CustomSkin3, CarTypes::BMod, resources),
              std::nullopt);
    // The last path requested is the thumbnail itself, so no substitute was tried after the miss.
    // Callers have to handle an absent thumbnail, and no warning tells them of it.
    EXPECT_EQ(resources.asked.back(), "SkinThumbnails/CustomSkins/Modifieds/CustomSkin3");
    EXPECT_TRUE(lines.empty());
}

} // namespace
