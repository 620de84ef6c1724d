/*
 * Drives the standings component through simulated time and checks its countdown, its start gate
 * and the order it gives the cars. The fixture creates the component and records each count, and
 * the opening of the gate, in seconds since the countdown began; the timing tests then advance the
 * world and compare those records. The gate, the start time and the followed car are statics that
 * outlive a single test, so a test that relies on an earlier value sets it itself before new
 * standings are made.
 */
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Timed {
    int value;
    float at;
};

class TavroStatisticsTest : public ::testing::Test {
protected:
    TavroStatistics& MakeStandings(bool manual = false)
    {
        TavroCarCamera::initialView = false;
        auto& standings = engine::GameObject::Create("TavroStatistics").AddComponent<TavroStatistics>();
        standings.startRaceManually = manual;
        // Handlers are attached before the first frame so that no event can be missed. They read
        // startedAt when they fire, so the assignment further down still applies to them.
        standings.onInitialCounting.Add([this](int n) { counts.push_back({n, engine::Time::time() - startedAt}); });
        standings.onRaceStart.Add([this] { openedAt = engine::Time::time() - startedAt; });
        world.RunFrame(); // Start: the countdown begins
        // Taken after the frame that runs Start, so recorded times count from the start of the
        // countdown and not from the creation of the world.
        startedAt = engine::Time::time();
        return standings;
    }

    engine::TestWorld world;
    std::vector<Timed> counts;
    float startedAt = 0.0f;
    // Stays negative until the gate opens, so a gate that never opened cannot pass for one that
    // opened on time.
    float openedAt = -1.0f;
};

TEST_F(TavroStatisticsTest, CountsOneToFourASecondApartOpensAtFiveAndSaysMinusOneAtSix)
{
    MakeStandings();
    EXPECT_FALSE(TavroStatistics::canRace);
    world.RunFor(4.5f);
    EXPECT_FALSE(TavroStatistics::canRace) << "the gate stays closed through the counts";
    // Brings the total to 6.5 seconds, half a second past the last expected event, so frame
    // rounding cannot cut it off.
    world.RunFor(2.0f);

    ASSERT_EQ(counts.size(), 5u);
    const float frame = 1.0f / 60.0f;
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(counts[n - 1].value, n);
        EXPECT_NEAR(counts[n - 1].at, static_cast<float>(n), frame) << "count " << n;
    }
    EXPECT_NEAR(openedAt, 5.0f, frame);
    EXPECT_TRUE(TavroStatistics::canRace);
    EXPECT_NEAR(TavroStatistics::raceStartTime - startedAt, 5.0f, frame);
    EXPECT_EQ(counts[4].value, -1);
    EXPECT_NEAR(counts[4].at, 6.0f, frame);
}

TEST_F(TavroStatisticsTest, AManualStartWaitsForStartTheRace)
{
    TavroStatistics& standings = MakeStandings(true);
    world.RunFor(10.0f);
    EXPECT_TRUE(counts.empty());
    EXPECT_FALSE(TavroStatistics::canRace);

    // Recorded times still count from startedAt, so the moment of release has to be subtracted:
    // released at about 10, a first count at about 11 gives 1.
    const float released = engine::Time::time() - startedAt;
    standings.StartTheRace();
    world.RunFor(6.5f);
    ASSERT_EQ(counts.size(), 5u);
    EXPECT_NEAR(counts[0].at - released, 1.0f, 2.0f / 60.0f);
    EXPECT_NEAR(openedAt - released, 5.0f, 2.0f / 60.0f);
}

TEST_F(TavroStatisticsTest, ANewStandingsClosesTheGateAndForgetsThePreviousFollowedCar)
{
    TavroStatistics::canRace = true;
    auto& car = engine::GameObject::Create("Car").AddComponent<TavroCarControllerAI>();
    TavroStatistics::CurrentCar = &car;
    MakeStandings();
    EXPECT_FALSE(TavroStatistics::canRace);
    EXPECT_EQ(TavroStatistics::GetCurrentCar(), nullptr);
}

struct CompareCase {
    bool finished1;
    float total1, position1;
    bool finished2;
    float total2, position2;
    int expected;
};

TEST_F(TavroStatisticsTest, RaceOrderPutsFinishersFirstByTotalTimeThenRunningCarsByRaceOrderValue)
{
    // The result is seen from the first car: -1 puts it ahead, 1 behind, 0 is a tie. In the last
    // row both totals are 90 while the positions differ, so position does not break a tie between
    // finishers.
    const CompareCase cases[] = {
        {true, 100.0f, 50.0f, false, 0.0f, -900.0f, -1},  // a finisher beats any running car
        {false, 0.0f, -900.0f, true, 100.0f, 50.0f, 1},
        {true, 99.0f, 10.0f, true, 100.0f, -500.0f, -1},  // both finished: the faster total, wherever they are
        {true, 101.0f, -500.0f, true, 100.0f, 10.0f, 1},
        {false, 0.0f, -300.0f, false, 0.0f, -200.0f, -1}, // running: the smaller value is further ahead
        {false, 0.0f, 5.0f, false, 0.0f, 3.0f, 1},
        {false, 0.0f, 7.0f, false, 0.0f, 7.0f, 0},
        {true, 90.0f, 0.0f, true, 90.0f, 1.0f, 0},
    };
    auto& a = engine::GameObject::Create("A").AddComponent<TavroCarControllerAI>();
    auto& b = engine::GameObject::Create("B").AddComponent<TavroCarControllerAI>();
    for (const CompareCase& c : cases) {
        a._endRace = c.finished1;
        a._totalTime = c.total1;
        a._position = c.position1;
        b._endRace = c.finished2;
        b._totalTime = c.total2;
        b._position = c.position2;
        EXPECT_EQ(TavroStatistics::CompareOppPosition(a, b), c.expected)
            << c.finished1 << " " << c.total1 << " " << c.position1 << " vs " << c.finished2 << " " << c.total2 << " "
            << c.position2;
    }
}

TEST_F(TavroStatisticsTest, StandingsWritePositionsOnlyWhenTheyChangeAndNotWhilePaused)
{
    TavroStatistics& standings = MakeStandings();
    std::vector<TavroCarControllerAI*> cars;
    for (float value : {30.0f, 10.0f, 20.0f}) {
        auto& car = engine::GameObject::Create("Car").AddComponent<TavroCarControllerAI>();
        car._position = value;
        cars.push_back(&car);
        standings.OpponentsVar.emplace_back(&car);
    }
    // Has to follow MakeStandings, because new standings clear the followed car.
    TavroStatistics::CurrentCar = cars[0];
    int changes = 0;
    standings.onRacePositionChanged.Add([&changes](int, int) { ++changes; });

    TavroStatistics::ForceStandingsUpdate();
    EXPECT_EQ(cars[1]->racePosition, 1);
    EXPECT_EQ(cars[2]->racePosition, 2);
    EXPECT_EQ(cars[0]->racePosition, 3);
    EXPECT_EQ(changes, 3) << "every car starts at position 0";
    TavroStatistics::ForceStandingsUpdate();
    EXPECT_EQ(changes, 3) << "nothing changed";

    engine::Time::SetTimeScale(0.0f);
    // A value of 0 would lift this car from third to first, so an update that ignored the pause
    // would raise the change count.
    cars[0]->_position = 0.0f;
    TavroStatistics::ForceStandingsUpdate();
    EXPECT_EQ(changes, 3) << "paused";
    engine::Time::SetTimeScale(1.0f);
    TavroStatistics::ForceStandingsUpdate();
    EXPECT_EQ(cars[0]->racePosition, 1);
}

} // namespace
