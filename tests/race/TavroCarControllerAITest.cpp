// The race record of TavroCarControllerAI: lap bookkeeping at the lap gate, the race-end rule,
// time text, names and the nearest waypoint.

#include "race/TavroCarControllerAI.h"

#include "foundation/TuningTables.h"
#include "platform/engine/TestWorld.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Holds one car with an input hub and a race record, and counts the lap and race-end events it
// raises. Nothing advances the record by itself here: a test closes laps with Lap and calls
// GeneralCalculations where a physics step would fall.
struct RecordFixture : ::testing::Test {
    RecordFixture()
    {
        TavroStatistics::totalLaps = 3;
        car.AddComponent<TavroCarControllInput>();
        record = &car.AddComponent<TavroCarControllerAI>();
        record->SetEnabled(false); // the test plays the tracker and the physics step
        record->onLapCompletedValue.Add([this](int lap) { laps.push_back(lap); });
        record->onRaceEnd.Add([this] { ++ends; });
    }
    // The lap total is static and the tests change it, so it is set to 5 again for whatever runs
    // next.
    ~RecordFixture() override { TavroStatistics::totalLaps = 5; }

    // One lap of the given length, closed at the lap gate as the tracker does it.
    void Lap(float seconds)
    {
        // The clock has to advance before the crossing, because the crossing is what closes the
        // lap time. The event comes last, so its listeners see the lap number already moved on.
        world.RunFor(seconds);
        record->RegisterLapCrossing();
        record->TriggerOnLapCompleted();
    }

    // Declared before the car, whose initialiser creates an object and so needs the world to be in
    // place.
    engine::TestWorld world;
    GameObject& car = GameObject::Create("SuperLateModelAI(Clone)");
    TavroCarControllerAI* record = nullptr;
    std::vector<int> laps;
    int ends = 0;
};

// The event carries the lap being entered, held at the total: closing laps 1, 2 and 3 of three
// gives 2, 3 and 3. The last crossing alone does not end the race; the GeneralCalculations call
// after it does.
TEST_F(RecordFixture, ThreeLapsRaiseTwoThreeThreeAndTheRaceEndsAtTheNextStep)
{
    record->SetStartTime(engine::Time::time());
    Lap(20.0f);
    record->GeneralCalculations();
    Lap(20.0f);
    record->GeneralCalculations();
    Lap(20.0f);
    EXPECT_EQ(laps, (std::vector<int>{2, 3, 3}));
    EXPECT_EQ(ends, 0);
    record->GeneralCalculations(); // the next physics step
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(record->GetEndRace());
    EXPECT_EQ(record->GetLap(), 3);
    EXPECT_FLOAT_EQ(record->CorneringSpeedFactor, 0.8f);

    // Once finished the clocks stop at the last lap and the total.
    const float total = record->GetTotalTime();
    EXPECT_NEAR(total, 60.0f, 0.05f);
    world.RunFor(5.0f);
    EXPECT_FLOAT_EQ(record->GetCurrentTotalRaceTime(), total);
    EXPECT_NEAR(record->GetCurrentLapTime(), 20.0f, 0.05f);
    // A crossing after the finish must neither add to the total nor raise the race-end event a
    // second time.
    record->RegisterLapCrossing();
    record->GeneralCalculations();
    EXPECT_FLOAT_EQ(record->GetTotalTime(), total);
    EXPECT_EQ(ends, 1);
}

TEST_F(RecordFixture, ALapUnderTheMinimumCountsButIsNeverTheFastest)
{
    // Outside the lap-time table (no race selected) the minimum is 5 s.
    TavroStatistics::totalLaps = 10;
    // With ten laps to go, the five laps below never reach the end of the race, where the lap
    // number would stop rising.
    record->SetStartTime(engine::Time::time());
    // Each row is a lap time and the fastest lap expected after it. The 3 s lap leaves the fastest
    // at 0, 10 s sets it and 8 s beats it. The 4 s lap is quicker but under the minimum, and 9 s
    // is slower, so 8 s stands. All five still count: the total ends at 34 s and the lap number at
    // 6.
    struct Step {
        float lap;
        float fastest;
    } const steps[] = {{3.0f, 0.0f}, {10.0f, 10.0f}, {8.0f, 8.0f}, {4.0f, 8.0f}, {9.0f, 8.0f}};
    float total = 0.0f;
    int lap = 1;
    for (const Step& s : steps) {
        Lap(s.lap);
        total += s.lap;
        ++lap;
        EXPECT_NEAR(record->fastestLapTime, s.fastest, 0.05f) << "after a lap of " << s.lap;
        EXPECT_NEAR(record->GetTotalTime(), total, 0.05f);
        EXPECT_EQ(record->GetLap(), lap);
    }
}

TEST_F(RecordFixture, ALapLineNamesTheCarTheLapAndTheRacesClassTrackAndMode)
{
    // The query and the log handler below are global. Both are put back before the checks, and the
    // handler must not outlive this test because it writes into a local vector.
    GameConstants::SetSelectedRaceQuery([] {
        return GameConstants::SelectedRace{GameConstants::Tracks::ElbowsUp, GameConstants::CarTypes::StreetStock,
                                           GameConstants::RaceType::Career};
    });
    std::vector<std::pair<engine::LogType, std::string>> lines;
    engine::Log::SetHandler([&lines](engine::LogType type, const std::string& text) { lines.emplace_back(type, text); });
    record->SetStartTime(engine::Time::timeSinceLevelLoad());
    Lap(5.0f);  // under ElbowsUp's 9.15 s for the class
    Lap(10.0f);
    engine::Log::SetHandler({});
    GameConstants::SetSelectedRaceQuery({});

    // Only the start and the end of each line are compared, which leaves room for further digits
    // of the measured time between them.
    struct Line {
        engine::LogType type;
        std::string start, end;
    } const expected[] = {
        {engine::LogType::Warning, "Ignoring SuperLateModelAI(Clone) registered a faster lap time of 5",
         " on lap 2 with StreetStock at ElbowsUp in mode: Career"},
        {engine::LogType::Log, "SuperLateModelAI(Clone) registered a faster lap time of 10",
         " on lap 3 with StreetStock at ElbowsUp in mode: Career"},
    };
    // This has to stop the test on a mismatch, since the loop below indexes the expected lines by
    // the number of lines logged.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].first, expected[i].type) << lines[i].second;
        EXPECT_TRUE(lines[i].second.starts_with(expected[i].start) && lines[i].second.ends_with(expected[i].end))
            << lines[i].second;
    }
}

TEST_F(RecordFixture, NoLapsFinishesAtTheFirstStep)
{
    TavroStatistics::totalLaps = 0;
    // With a total of 0 the race is over without any lap crossing, and the event is still raised
    // exactly once.
    record->GeneralCalculations();
    EXPECT_TRUE(record->GetEndRace());
    EXPECT_EQ(ends, 1);
}

TEST_F(RecordFixture, TimeTextAndNames)
{
    // Hundredths are cut off, not rounded: 83.456 s gives 45, and 59.999 s gives 59:99 instead of
    // a full minute. From an hour on, two fields are put in front, so 3725.5 s reads as 1 hour, 2
    // minutes, 5 seconds and 50 hundredths behind a leading 00.
    struct Case {
        float seconds;
        const char* text;
    } const cases[] = {{83.456f, "01:23:45"}, {3725.5f, "00:01:02:05:50"}, {0.0f, "00:00:00"}, {59.999f, "00:59:99"}};
    for (const Case& c : cases) EXPECT_EQ(TavroCarControllerAI::FormatTimeToString(c.seconds), c.text) << c.seconds;
    // The "(Clone)" ending of the object name is dropped from the car name.
    EXPECT_EQ(record->GetCarName(), "SuperLateModelAI");
    // The fixture gives the car no vehicle controller, and the limit read is then 1 and not 0.
    EXPECT_FLOAT_EQ(record->GetMaxRpms(), 1.0f);
}

TEST_F(RecordFixture, NearestWaypointPrefersTheLowerIndexOnATie)
{
    std::vector<engine::Ref<engine::Transform>> list;
    // An empty list also answers 0, so a caller cannot tell it from a real hit on the first
    // waypoint.
    EXPECT_EQ(record->GetNearestWaypoint(list), 0);
    for (float z : {30.0f, -10.0f, 10.0f, 12.0f}) {
        auto& wp = GameObject::Create("WP");
        wp.transform().SetPosition({0, 0, z});
        list.emplace_back(&wp.transform());
    }
    EXPECT_EQ(record->GetNearestWaypoint(list), 1); // -10 and 10 are equally near
}

} // namespace
