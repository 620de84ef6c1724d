/*
 * Checks the tuning lookups by track, car class and steering assist level against literal expected
 * values, both with explicit keys and through the keyless forms that ask an installed query. The
 * fixture captures the engine log, because the fallback value and the logged text are both part of
 * what a lookup promises. Tests that install a query depend on the fixture to remove it, since
 * queries outlive a single test. Where a table covers its key, the tests also require silence,
 * except for tire friction, which logs on every read.
 */
#include "foundation/TuningTables.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace GameConstants;

struct LogLine {
    engine::LogType type;
    std::string text;
};

// Records every log line and leaves no query installed afterwards.
class TuningTablesTest : public ::testing::Test {
protected:
    // The handler stores into this fixture's own list, so each test starts with no lines and can
    // check indexes from zero.
    void SetUp() override
    {
        engine::Log::SetHandler(
            [this](engine::LogType type, const std::string& text) { lines.push_back({type, text}); });
    }
    void TearDown() override
    {
        // The installed handler captures this fixture, so it has to be gone before the fixture is
        // destroyed; a later log call would otherwise write into a dead object.
        engine::Log::SetHandler({});
        SetSelectedRaceQuery({});
        SetSteerAssistQuery({});
    }

    std::vector<LogLine> lines;
};

// Values with no enumerator behind them stand in for a missing key. In the log they appear as the
// plain number, here -1, where a real key appears by name.
const auto kNoTrack = static_cast<Tracks>(-1);
const auto kNoCar = static_cast<CarTypes>(-1);

TEST_F(TuningTablesTest, MinLapTimeByTrackAndClass)
{
    struct Case {
        Tracks track;
        CarTypes car;
        float expected;
    };
    // The rows vary both keys: Kentucky Lake Speedway gives 14.25 for a CrateLateModel but 15 for
    // a BMod, so a lookup that ignored the class would fail.
    const Case cases[] = {
        {Tracks::CushinPushin, CarTypes::SuperLateModel, 10.6f},
        {Tracks::CushinPushin, CarTypes::StreetStock, 12.35f},
        {Tracks::ZVM, CarTypes::AMod, 12.55f},
        {Tracks::ElbowsUp, CarTypes::StreetStock, 9.15f},
        {Tracks::Floodplains, CarTypes::SuperLateModel, 11.82f},
        {Tracks::KentuckyLakeSpeedway, CarTypes::CrateLateModel, 14.25f},
        {Tracks::KentuckyLakeSpeedway, CarTypes::BMod, 15.0f},
        {Tracks::SniperSpeedway, CarTypes::BMod, 14.15f},
        {Tracks::RichmondRaceway, CarTypes::CrateLateModel, 14.0f},
        {Tracks::FairburySpeedway, CarTypes::StreetStock, 13.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MIN_LAP_TIME(c.track, c.car), c.expected)
            << zorvex::EnumName(c.track) << " " << zorvex::EnumName(c.car);
    }
    // A key inside the table must not warn; without this check a fallback that happened to equal
    // the expected value could pass unnoticed.
    EXPECT_TRUE(lines.empty());
}

TEST_F(TuningTablesTest, MinLapTimeOutsideTheTableIsFiveAndNamesTheKey)
{
    // Three ways to miss: an unknown track, a known track with an unknown class, and a track
    // number past the table. Each gives 5 and one warning, so the lines below match the calls in
    // order.
    EXPECT_FLOAT_EQ(MIN_LAP_TIME(kNoTrack, CarTypes::AMod), 5.0f);
    EXPECT_FLOAT_EQ(MIN_LAP_TIME(Tracks::ZVM, static_cast<CarTypes>(5)), 5.0f);
    EXPECT_FLOAT_EQ(MIN_LAP_TIME(static_cast<Tracks>(13), CarTypes::AMod), 5.0f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].type, engine::LogType::Warning);
    EXPECT_EQ(lines[0].text, "No minimum lap time for -1 in AMod. Returning 5.");
    EXPECT_EQ(lines[1].text, "No minimum lap time for ZVM in 5. Returning 5.");
    EXPECT_EQ(lines[2].text, "No minimum lap time for 13 in AMod. Returning 5.");
}

TEST_F(TuningTablesTest, KeylessFormsReadTheSelectedRace)
{
    // Nothing selected yet: every lookup takes its fallback.
    EXPECT_FLOAT_EQ(MIN_LAP_TIME(), 5.0f);
    EXPECT_FLOAT_EQ(Outside_CornerWall_Friction_SP(), 0.25f);

    // The query is asked at the time of the lookup, so installing it changes what the same keyless
    // calls return: the lap time goes from the fallback 5 to 9.15, the ElbowsUp and StreetStock
    // entry.
    SetSelectedRaceQuery([] { return SelectedRace{Tracks::ElbowsUp, CarTypes::StreetStock}; });
    EXPECT_FLOAT_EQ(MIN_LAP_TIME(), 9.15f);
    EXPECT_FLOAT_EQ(Outside_FullTrackWall_Friction_SP(), 1.0f);
    EXPECT_FLOAT_EQ(Outside_CornerWall_Friction_SP(), 0.02f);
    EXPECT_FLOAT_EQ(Outside_FullTrackWall_Friction_MULTI(), 1.0f);
    EXPECT_FLOAT_EQ(Outside_CornerWall_Friction_MULTI(), 0.35f);
    EXPECT_FLOAT_EQ(TireFrictionBalance(), 0.49f);
}

TEST_F(TuningTablesTest, WallFrictionByTrack)
{
    struct Case {
        Tracks track;
        float fullSP, cornerSP, fullMulti, cornerMulti;
    };
    // Single-player and multiplayer have separate columns. For ZVM the full-track value is 0.1
    // against 0.15, while the corner value is 1 in both, so swapped columns show up as a mismatch.
    const Case cases[] = {
        {Tracks::CushinPushin, 1.0f, 0.1f, 1.0f, 0.25f},
        {Tracks::ZVM, 0.1f, 1.0f, 0.15f, 1.0f},
        {Tracks::ElbowsUp, 1.0f, 0.02f, 1.0f, 0.35f},
        {Tracks::SlideJobCity, 0.1f, 0.1f, 0.2f, 0.25f},
        {Tracks::FairburySpeedway, 0.1f, 0.1f, 0.25f, 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(zorvex::EnumName(c.track)));
        EXPECT_FLOAT_EQ(Outside_FullTrackWall_Friction_SP(c.track), c.fullSP);
        EXPECT_FLOAT_EQ(Outside_CornerWall_Friction_SP(c.track), c.cornerSP);
        EXPECT_FLOAT_EQ(Outside_FullTrackWall_Friction_MULTI(c.track), c.fullMulti);
        EXPECT_FLOAT_EQ(Outside_CornerWall_Friction_MULTI(c.track), c.cornerMulti);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(TuningTablesTest, WallFrictionOutsideTheTableIsAQuarter)
{
    const auto track = static_cast<Tracks>(42);
    EXPECT_FLOAT_EQ(Outside_FullTrackWall_Friction_SP(track), 0.25f);
    EXPECT_FLOAT_EQ(Outside_CornerWall_Friction_SP(track), 0.25f);
    EXPECT_FLOAT_EQ(Outside_FullTrackWall_Friction_MULTI(track), 0.25f);
    EXPECT_FLOAT_EQ(Outside_CornerWall_Friction_MULTI(track), 0.25f);
    // Each of the four functions warns for itself, with the same text, so four calls leave four
    // lines and the text doesn't tell which function missed.
    ASSERT_EQ(lines.size(), 4u);
    for (const LogLine& line : lines) {
        EXPECT_EQ(line.type, engine::LogType::Warning);
        EXPECT_EQ(line.text, "No wall friction for 42. Returning 0.25.");
    }
}

TEST_F(TuningTablesTest, TireFrictionBalanceByClassAndTrackIsLoggedOnEveryRead)
{
    struct Case {
        CarTypes car;
        Tracks track;
        float expected;
        const char* logLine;
    };
    // The text is compared whole, including the colour tag and the number format: 0.46 is printed
    // without trailing zeros. The fallback depends on the class: with an unknown track AMod gives
    // 0.492 and StreetStock 0.481, while the other three share 0.467, which is also the answer for
    // an unknown class.
    const Case cases[] = {
        {CarTypes::SuperLateModel, Tracks::ZVM, 0.502f,
         "<color=#EE99DD>Setting tire friction. SuperLateModel @ ZVM ==> 0.502</color>"},
        {CarTypes::AMod, Tracks::Floodplains, 0.46f,
         "<color=#EE99DD>Setting tire friction. AMod @ Floodplains ==> 0.46</color>"},
        {CarTypes::CrateLateModel, Tracks::SlideJobCity, 0.495f,
         "<color=#EE99DD>Setting tire friction. CrateLateModel @ SlideJobCity ==> 0.495</color>"},
        {CarTypes::BMod, Tracks::TheClip, 0.483f,
         "<color=#EE99DD>Setting tire friction. BMod @ TheClip ==> 0.483</color>"},
        {CarTypes::StreetStock, Tracks::DownUnderSpeedway, 0.488f,
         "<color=#EE99DD>Setting tire friction. StreetStock @ DownUnderSpeedway ==> 0.488</color>"},
        // A track outside the table takes the class default.
        {CarTypes::AMod, kNoTrack, 0.492f,
         "<color=#EE99DD>Setting tire friction. AMod @ -1 ==> 0.492</color>"},
        {CarTypes::StreetStock, static_cast<Tracks>(13), 0.481f,
         "<color=#EE99DD>Setting tire friction. StreetStock @ 13 ==> 0.481</color>"},
        {CarTypes::SuperLateModel, kNoTrack, 0.467f,
         "<color=#EE99DD>Setting tire friction. SuperLateModel @ -1 ==> 0.467</color>"},
        {CarTypes::CrateLateModel, kNoTrack, 0.467f,
         "<color=#EE99DD>Setting tire friction. CrateLateModel @ -1 ==> 0.467</color>"},
        {CarTypes::BMod, kNoTrack, 0.467f,
         "<color=#EE99DD>Setting tire friction. BMod @ -1 ==> 0.467</color>"},
        // A class outside the five.
        {kNoCar, Tracks::ZVM, 0.467f,
         "<color=#EE99DD>Setting tire friction. -1 @ ZVM ==> 0.467</color>"},
    };
    for (const Case& c : cases) {
        // Emptied for each row so that the count below proves one line per read, not a running
        // total.
        lines.clear();
        EXPECT_FLOAT_EQ(TireFrictionBalance(c.car, c.track), c.expected);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].type, engine::LogType::Log);
        EXPECT_EQ(lines[0].text, c.logLine);
    }
}

TEST_F(TuningTablesTest, AssistRatiosByLevel)
{
    struct Case {
        SteeringAssistState assist;
        float steer, traction, drag, limit;
    };
    // Only full assist has drag (0.75) and the higher limit (0.5). The other three levels differ
    // in steering alone: 0.3, 0.15 and 0.01.
    const Case cases[] = {
        {SteeringAssistState::FullAssist, 0.3f, 0.5f, 0.75f, 0.5f},
        {SteeringAssistState::NormalAssist, 0.3f, 0.4f, 0.0f, 0.2f},
        {SteeringAssistState::LimitedAssist, 0.15f, 0.4f, 0.0f, 0.2f},
        {SteeringAssistState::NoAssist, 0.01f, 0.4f, 0.0f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(zorvex::EnumName(c.assist)));
        EXPECT_FLOAT_EQ(SteerAssistRatio(c.assist), c.steer);
        EXPECT_FLOAT_EQ(TractionControlRatio(c.assist), c.traction);
        EXPECT_FLOAT_EQ(AeroDrag(c.assist), c.drag);
        EXPECT_FLOAT_EQ(SteerLimitRatio(c.assist), c.limit);

        // The lambda refers to the loop's current row. Each round replaces it before the keyless
        // calls, and TearDown removes the last one.
        SetSteerAssistQuery([&c] { return c.assist; });
        EXPECT_FLOAT_EQ(SteerAssistRatio(), c.steer);
        EXPECT_FLOAT_EQ(TractionControlRatio(), c.traction);
        EXPECT_FLOAT_EQ(AeroDrag(), c.drag);
        EXPECT_FLOAT_EQ(SteerLimitRatio(), c.limit);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(TuningTablesTest, AssistWithoutAStoredLevelIsTheStoredDefault)
{
    // No query is installed in this test, so the keyless forms must match the NormalAssist
    // constants; changing those constants moves this default with them.
    EXPECT_FLOAT_EQ(SteerAssistRatio(), NormalAssistSteerRatio);
    EXPECT_FLOAT_EQ(TractionControlRatio(), NormalAssistTractionRatio);
    EXPECT_FLOAT_EQ(AeroDrag(), NormalAssistAeroDrag);
    EXPECT_FLOAT_EQ(SteerLimitRatio(), NormalAssistSteeringLimit);
}

TEST_F(TuningTablesTest, AssistLevelOutsideTheFourFallsBackAndNamesTheLevel)
{
    // Level 7 has no row, and each function has a fallback of its own. The steering limit drops to
    // 0 instead of the 0.5 of full assist, although the steering ratio's warning speaks of full
    // assist.
    SetSteerAssistQuery([] { return static_cast<SteeringAssistState>(7); });
    EXPECT_FLOAT_EQ(SteerAssistRatio(), 0.3f);
    EXPECT_FLOAT_EQ(SteerLimitRatio(), 0.0f);
    EXPECT_FLOAT_EQ(TractionControlRatio(), 0.4f);
    EXPECT_FLOAT_EQ(AeroDrag(), 0.0f);
    // The lines are checked by index, so they follow the order of the four calls above; reordering
    // those calls means reordering these checks.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].type, engine::LogType::Warning);
    EXPECT_EQ(lines[0].text, "No assist values for 7. Returning full assist.");
    EXPECT_EQ(lines[1].text, "No steering limit for 7. Returning 0.");
    EXPECT_EQ(lines[2].text, "No traction control value for 7. Returning 0.4.");
    EXPECT_EQ(lines[3].text, "No aero drag value for 7. Returning 0.");
}

} // namespace
