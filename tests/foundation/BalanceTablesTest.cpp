/*
 * Checks that comma-separated balance tables end up in the right records, and that bad cells,
 * missing rows and lookups outside the table fall back instead of failing. The fixture diverts the
 * engine log into two lists, so a test can demand an exact error line or none at all. Driver
 * settings fill 260 slots from left to right, with the difficulty changing fastest, while lap
 * times are keyed by car and track and then by difficulty. Small literal tables pin down the
 * parsing rules first; a later test parses the shipped files and compares neighbouring
 * difficulties for each track and car.
 */
#include "foundation/BalanceTables.h"
#include "foundation/TuningTables.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

using GameConstants::AIDifficulty;
using GameConstants::CarTypes;
using GameConstants::Tracks;

// Collects the engine log lines of one test.
class BalanceTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only errors go to the first list; warnings and plain lines share the second. A test that
        // expects no errors therefore still passes when a warning is logged.
        engine::Log::SetHandler([this](engine::LogType type, const std::string& message) {
            (type == engine::LogType::Error ? errors : messages).push_back(message);
        });
    }
    // The handler holds a pointer to this fixture, so it has to be replaced before the fixture is
    // destroyed; a later log line would otherwise write into a dead object.
    void TearDown() override { engine::Log::SetHandler({}); }

    std::vector<std::string> errors;
    std::vector<std::string> messages;
};

// Builds one table row of the name followed by the same value in each cell: two cells of 7 for x
// give "x,7,7".
std::string Row(const std::string& field, int cells, const std::string& value)
{
    std::string row = field;
    for (int i = 0; i < cells; ++i) {
        row += "," + value;
    }
    return row;
}

// Reads a shipped table whole. A file that cannot be opened gives an empty string instead of an
// exception, so the failure shows only in what the caller expects of the parsed table.
std::string ReadAsset(const std::string& name)
{
    std::ifstream file(std::filesystem::path(ZORVEX_ASSETS_DIR) / "tables" / name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(BalanceTablesTest, DriverSettingsTableCases)
{
    // A fresh record gives the values that untouched slots must still hold, so these cases need no
    // edit when such a default is retuned.
    const DriversSettings defaults;
    struct Case {
        const char* name;
        std::vector<std::string> texts; // parsed in turn, as the shipped table and then the download
        std::function<void(BalanceTables&, const std::vector<std::string>& errors)> check;
    };
    const std::vector<Case> cases = {
        {"header only changes nothing",
         {"Field,A,B,C"},
         [&](BalanceTables& t, const auto& errs) {
             EXPECT_EQ(t.GetDriverSettings(Tracks::ZVM, CarTypes::BMod, AIDifficulty::Hard).CorneringSpeedFactorMax,
                       defaults.CorneringSpeedFactorMax);
             EXPECT_TRUE(errs.empty());
         }},
        {"a three-cell row sets the first two slots only",
         {"Field\nhumanErrorMin,0.1,0.2"},
         [](BalanceTables& t, const auto&) {
             // The name counts as the first of the three cells, so 0.1 lands in slot 0 (Easy) and
             // 0.2 in slot 1 (Medium). Slot 2 (Hard) has no cell and keeps its starting 0.
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Easy).humanErrorMin, 0.1f);
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Medium).humanErrorMin, 0.2f);
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Hard).humanErrorMin, 0.0f);
         }},
        {"cells beyond the last slot are ignored",
         {"Field\n" + Row("LookAheadConst", 261, "7")},
         [](BalanceTables& t, const auto& errs) {
             // The row has 261 values for 260 slots. The 260th fills the last slot, which is the
             // one read here, and the 261st is dropped without an error.
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::FairburySpeedway, CarTypes::StreetStock, AIDifficulty::Insane).LookAheadConst, 7.0f);
             EXPECT_TRUE(errs.empty());
         }},
        {"an unparsable float logs its column and row and keeps the slot",
         {"Field\nsideMarginMin,0.25\nsideMarginMax,0.4,fast"},
         [&](BalanceTables& t, const auto& errs) {
             ASSERT_EQ(errs.size(), 1u);
             // Both numbers count from 0 with the name column and the header row included: "fast"
             // follows the name and 0.4, so it is column 2, and its row follows the header and
             // sideMarginMin, so it is row 2.
             EXPECT_EQ(errs[0], "ImportSpreadsheet: Failed parsed value: fast - 0 on column/row: 2 2");
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Medium).sideMarginMax,
                             defaults.sideMarginMax);
             // A bad cell costs only its own slot; the row read before it stays applied.
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Easy).sideMarginMin, 0.25f);
         }},
        {"numbers with white space, sign and exponent parse; words do not",
         {"Field\nfrontCollDistMin, +1.5e1 ,-2,\t3.\r\nfrontCollDistMax,inf,nan,0x10"},
         [&](BalanceTables& t, const auto& errs) {
             auto& s0 = t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Easy);
             // The blanks around +1.5e1, the tab before 3. and the carriage return after it must
             // not spoil the number. Without that, tables saved with Windows line ends would lose
             // their last column.
             EXPECT_FLOAT_EQ(s0.frontCollDistMin, 15.0f);
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Medium).frontCollDistMin, -2.0f);
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Hard).frontCollDistMin, 3.0f);
             EXPECT_FLOAT_EQ(s0.frontCollDistMax, defaults.frontCollDistMax);
             // One error for each of inf, nan and 0x10. A general-purpose float parser may accept
             // all three, so this guards against swapping one in.
             EXPECT_EQ(errs.size(), 3u);
         }},
        {"the line mode is a member name in any case; an unknown name keeps the slot",
         {"Field\nsubTrackChoosedMode,shortest,FASTEST_AND_SHORTEST,quickest"},
         [](BalanceTables& t, const auto& errs) {
             EXPECT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Easy).subTrackChoosedMode,
                       SubTrackChooseModes::Shortest);
             EXPECT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Medium).subTrackChoosedMode,
                       SubTrackChooseModes::Fastest_and_Shortest);
             // The unknown word "quickest" leaves the slot at Fastest, the value a new record
             // starts with, and accounts for the single error.
             EXPECT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Hard).subTrackChoosedMode,
                       SubTrackChooseModes::Fastest);
             EXPECT_EQ(errs.size(), 1u);
         }},
        {"rows naming no field are skipped silently, names are case-sensitive",
         {"Field\n\nhumanerrormin,5\nnoSuchField,1\n,3"},
         [](BalanceTables& t, const auto& errs) {
             // The second row differs from humanErrorMin only in case. Were names matched loosely,
             // slot 0 would read 5 here.
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Easy).humanErrorMin, 0.0f);
             EXPECT_TRUE(errs.empty());
         }},
        {"a later table that names one field changes only that field",
         {"Field\nhumanErrorMax,0.5,0.5\nshifFactorMin,0.4,0.4", "Field\nhumanErrorMax,0.9"},
         [](BalanceTables& t, const auto&) {
             const auto& s0 = t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Easy);
             EXPECT_FLOAT_EQ(s0.humanErrorMax, 0.9f);
             EXPECT_FLOAT_EQ(s0.shifFactorMin, 0.4f);
             // The second table has one cell, so slot 0 moves from 0.5 to 0.9 while slot 1 keeps
             // the 0.5 of the first table: the overlay works cell by cell, not row by row.
             EXPECT_FLOAT_EQ(t.GetDriverSettings(Tracks::CushinPushin, CarTypes::SuperLateModel, AIDifficulty::Medium).humanErrorMax, 0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceTables tables;
        // Cleared once per case and not per text, so a check sees the errors of all the tables its
        // case parsed.
        errors.clear();
        for (const std::string& text : c.texts) {
            // The result is the number of slots, not of cells read: a table with just a header
            // gives 260 as well.
            EXPECT_EQ(tables.ParseAIData(text), 260);
        }
        c.check(tables, errors);
    }
}

// Calls the cell conversion directly, because a table row with an unknown name is skipped without
// a log line. Comparing the whole list also proves that exactly one error is logged.
TEST_F(BalanceTablesTest, ACellForAFieldOfNoHandledTypeIsRefusedByName)
{
    BalanceTables tables;
    DriversSettings record;
    tables.ConvertAIValue(record, "driverName", "Ann", 1, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"ImportSpreadsheet: Type not handled. driverName"});
}

TEST_F(BalanceTablesTest, SettingsLookupLogsTheSlotAndHandsOutTheStoredRecord)
{
    BalanceTables tables;
    DriversSettings& record = tables.GetDriverSettings(Tracks::ZVM, CarTypes::AMod, AIDifficulty::Hard);
    // Four levels belong to each pair of track and car, and Hard is the third of them: 26 = 6 * 4
    // + 2, so six pairs come before this one.
    EXPECT_EQ(BalanceTables::Slot(Tracks::ZVM, CarTypes::AMod, AIDifficulty::Hard), 26);
    ASSERT_FALSE(messages.empty());
    // The column letters are those of the spreadsheet, where column A holds the field names. Slot
    // 26 is thus column 27 counted from 0, which is AB.
    EXPECT_EQ(messages.back(), "<color=#FF00FFFF>Loading AI Settings at index 26. Column ID: AB. </color>\n "
                               "collisionSideFactorMin: 1.2  \n CorneringSpeedFactorMin: 1.5 \n "
                               "driftingThrotleFactorMin: 0.3 \n LOOKAHEAD_FACTORMin: 1 ");
    // Writing through the reference and reading by a second lookup shows that the table's own
    // record is handed out. A lookup that returned a copy would lose the change.
    record.humanErrorMax = 0.7f;
    EXPECT_FLOAT_EQ(tables.GetDriverSettings(Tracks::ZVM, CarTypes::AMod, AIDifficulty::Hard).humanErrorMax, 0.7f);
    // A value that names no member falls back instead of reading past the table.
    EXPECT_EQ(&tables.GetDriverSettings(static_cast<Tracks>(40), CarTypes::AMod, static_cast<AIDifficulty>(-1)),
              &tables.GetDriverSettings(Tracks::CushinPushin, CarTypes::AMod, AIDifficulty::Easy));
}

// Names run A to Z, then AA, with no zero digit, which makes the steps at 26 and 702 easy to get
// wrong. The slot is shifted by one for the name column: slot 25 is column 26, hence AA.
TEST(BalanceTables, ColumnNames)
{
    const std::vector<std::pair<int, std::string>> cases = {{0, "B"}, {24, "Z"}, {25, "AA"}, {51, "BA"}, {259, "JA"}};
    for (const auto& [slot, letters] : cases) {
        EXPECT_EQ(BalanceTables::GetColumnName(slot + 1), letters) << slot;
    }
    EXPECT_EQ(BalanceTables::GetColumnName(0), "A");
    // 26 one-letter and 26 * 26 two-letter names take up columns 0 to 701, so 26 * 27 = 702 is the
    // first with three letters.
    EXPECT_EQ(BalanceTables::GetColumnName(26 * 27), "AAA");
}

TEST_F(BalanceTablesTest, TimeTrialRowsAndDraws)
{
    BalanceTables tables;
    // Two rows count: the one without a car and the one without a track are left out of both the
    // result and the cache.
    EXPECT_EQ(tables.ParseTimeTrialData("Car,Track\nAMod,Brownstown,45.1,46.3,44.0,45.0\n,ZVM,1,2\nAMod\n"
                                        "BMod,ZVM,50,51,49,x,48"),
              2);
    const auto& times = tables.CachedTimeTrialTimes();
    const auto& amod = times.at("AMod_Brownstown");
    // Cells after the track are read in pairs, one pair per difficulty from Easy on. Four cells
    // fill Easy and Medium, so Hard has no entry at all rather than a zero range.
    EXPECT_EQ(amod.at(AIDifficulty::Easy), (BalanceTables::LapRange{45.1f, 46.3f}));
    EXPECT_EQ(amod.at(AIDifficulty::Medium), (BalanceTables::LapRange{44.0f, 45.0f}));
    EXPECT_FALSE(amod.contains(AIDifficulty::Hard));
    // An unparsable cell reads 0; a pair with only one cell is not read.
    EXPECT_EQ(times.at("BMod_ZVM").at(AIDifficulty::Medium), (BalanceTables::LapRange{49.0f, 0.0f}));
    EXPECT_FALSE(times.at("BMod_ZVM").contains(AIDifficulty::Hard));

    // Draws land in [shortest, longest) and use the integer bounds in millionths.
    int seenLow = 0, seenHigh = 0;
    // Makes a generator that returns either end of the half-open range it is asked for, low or
    // high - 1, and notes the bounds. The two draws below thus test the extremes without chance.
    const auto drawAt = [&](bool top) {
        return [&, top](int low, int high) {
            seenLow = low;
            seenHigh = high;
            return top ? high - 1 : low;
        };
    };
    EXPECT_GE(tables.DrawLapTime(CarTypes::AMod, Tracks::Brownstown, AIDifficulty::Easy, drawAt(false)), 45.1f);
    EXPECT_LT(tables.DrawLapTime(CarTypes::AMod, Tracks::Brownstown, AIDifficulty::Easy, drawAt(true)), 46.3f);
    // 45.1 has no exact float, and floats of this size lie 4 apart, so the scaled bound may miss
    // 45100000 by a little.
    EXPECT_NEAR(seenLow, 45100000, 4);
    EXPECT_NEAR(seenHigh, 46300000, 4);

    // A later table without the row removes it.
    tables.ParseTimeTrialData("Car,Track\nBMod,ZVM,50,51");
    // Driver settings are overlaid by a later table; lap times are replaced as a whole.
    EXPECT_FALSE(tables.CachedTimeTrialTimes().contains("AMod_Brownstown"));
}

TEST_F(BalanceTablesTest, TimeTrialFallbacksNeverCrash)
{
    BalanceTables tables;
    // One row gives a reversed pair for Easy and a zero pair for Medium; the other gives a pair
    // whose ends are equal.
    tables.ParseTimeTrialData("Car,Track\nAMod,ZVM,46.3,45.1,0,0\nBMod,ZVM,30,30");
    const auto lowest = [](int low, int) { return low; };
    // Reversed: read the right way round, with a warning.
    EXPECT_EQ(tables.LapTimeRange(CarTypes::AMod, Tracks::ZVM, AIDifficulty::Easy), (BalanceTables::LapRange{45.1f, 46.3f}));
    // No entry, no difficulty, or an unparsed (zero) range: 1.25 to 1.35 times the minimum lap time.
    const float minimum = GameConstants::MIN_LAP_TIME(Tracks::ZVM, CarTypes::AMod);
    // A minimum of 20 would give 25 to 27. The comparisons below are exact, so the lookup has to
    // reach the same float results.
    const BalanceTables::LapRange fallback{1.25f * minimum, 1.35f * minimum};
    EXPECT_EQ(tables.LapTimeRange(CarTypes::AMod, Tracks::ZVM, AIDifficulty::Medium), fallback);
    EXPECT_EQ(tables.LapTimeRange(CarTypes::AMod, Tracks::ZVM, AIDifficulty::Insane), fallback);
    EXPECT_EQ(tables.LapTimeRange(CarTypes::AMod, Tracks::ElbowsUp, AIDifficulty::Easy).first,
              1.25f * GameConstants::MIN_LAP_TIME(Tracks::ElbowsUp, CarTypes::AMod));
    // An empty range gives its one value without asking the generator.
    EXPECT_FLOAT_EQ(tables.DrawLapTime(CarTypes::BMod, Tracks::ZVM, AIDifficulty::Easy,
                                       [](int, int) -> int { ADD_FAILURE() << "no draw expected"; return 0; }),
                    30.0f);
    // No row names this car and track, so the draw comes from the fallback range. The bound of 10
    // holds as long as the minimum lap time is at least 8, since 1.25 * 8 = 10.
    EXPECT_GE(tables.DrawLapTime(CarTypes::StreetStock, Tracks::TheClip, AIDifficulty::Hard, lowest), 10.0f);
}

TEST_F(BalanceTablesTest, ShippedTablesAreCompleteAndOrderedByDifficulty)
{
    BalanceTables tables;
    EXPECT_EQ(tables.ParseAIData(ReadAsset("AIDriverSettings.csv")), 260);
    // One row per pair of track and car; with four levels each, 65 * 4 gives the 260 slots above.
    EXPECT_EQ(tables.ParseTimeTrialData(ReadAsset("TimeTrialTimes.csv")), 65);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const auto& track : zorvex::EnumMembers<Tracks>()) {
        for (const auto& car : zorvex::EnumMembers<CarTypes>()) {
            // Each harder level is no slower at either end of its range than the level below it;
            // the ranges may overlap, since the measured paces of neighbouring levels do.
            float slowerMin = std::numeric_limits<float>::max();
            float slowerMax = std::numeric_limits<float>::max();
            // The comparison relies on the enum listing its levels from easiest to hardest.
            for (const auto& level : zorvex::EnumMembers<AIDifficulty>()) {
                const DriversSettings& s = tables.GetDriverSettings(track.value, car.value, level.value);
                // A field ending in Min is compared with the one listed right after it, so its Max
                // has to stay its direct neighbour in the list. Stopping one short keeps f + 1 in
                // range.
                for (std::size_t f = 0; f + 1 < DriversSettings::FloatFields().size(); ++f) {
                    const auto& field = DriversSettings::FloatFields()[f];
                    if (field.name.ends_with("Min")) {
                        EXPECT_LE(s.*field.member, s.*DriversSettings::FloatFields()[f + 1].member) << field.name;
                    }
                }
                // at() throws on a missing pair or level, so a gap in the shipped table fails the
                // test instead of passing unnoticed.
                const auto range = tables.CachedTimeTrialTimes()
                                       .at(BalanceTables::TimeTrialKey(car.name, track.name))
                                       .at(level.value);
                EXPECT_LT(range.first, range.second);
                EXPECT_LE(range.first, slowerMin) << car.name << " " << track.name << " " << level.name;
                EXPECT_LE(range.second, slowerMax) << car.name << " " << track.name << " " << level.name;
                EXPECT_GT(range.first, GameConstants::MIN_LAP_TIME(track.value, car.value));
                slowerMin = range.first;
                slowerMax = range.second;
            }
        }
    }
}

// Spot checks of defaults that are not zero. The field count is pinned too, so adding or removing
// a float field means changing it here.
TEST(DriversSettings, NewRecordHoldsTheDefaults)
{
    const DriversSettings s;
    EXPECT_EQ(s.subTrackChoosedMode, SubTrackChooseModes::Fastest);
    EXPECT_EQ(DriversSettings::FloatFields().size(), 71u);
    EXPECT_FLOAT_EQ(s.overtakeSpeedDiferenceMin, -3.0f);
    EXPECT_FLOAT_EQ(s.trgtDistFromPlayerMin, -25.0f);
    EXPECT_FLOAT_EQ(s.maxCornerSpdFctrDACMax, 2.0f);
    EXPECT_FLOAT_EQ(s.LookAheadConst, 10.0f);
}

} // namespace
