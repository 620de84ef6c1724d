// A short soak of twenty-car computer races: the full one (every track, five laps) is the
// command `zorvex race --all-tracks --laps 5 --seed 1`.

#include "app/AllTracksCommand.h"

#include <gtest/gtest.h>

namespace {

using GameConstants::Tracks;

std::vector<app::ComputerRaceReport> RunShortSoak()
{
    std::vector<app::ComputerRaceReport> reports;
    // The bullring (tightest traffic), the crest, and the long paper clip.
    for (const Tracks track : {Tracks::ElbowsUp, Tracks::KentuckyLakeSpeedway, Tracks::TheClip}) {
        app::ComputerRaceRequest request;
        request.track = track;
        request.laps = 2;
        request.seed = 7;
        reports.push_back(app::RunComputerRace(request));
    }
    return reports;
}

TEST(AllTracksSoak, TwentyComputerCarsFinishCleanlyAndTheSameSeedGivesTheSameRaces)
{
    const std::vector<app::ComputerRaceReport> first = RunShortSoak();
    for (const app::ComputerRaceReport& report : first) {
        SCOPED_TRACE(report.track);
        ASSERT_TRUE(report.loaded);
        EXPECT_EQ(report.order.size(), 20u);
        EXPECT_EQ(report.Finished(), 20);
        EXPECT_EQ(report.nonFiniteInputs, 0);
        EXPECT_TRUE(report.orderMatchesTimes);
        EXPECT_GT(report.positionChanges, 0);
        // No lap the lap counter would refuse as too short to be real.
        EXPECT_GE(report.fastestLap, report.minLapTime);
    }
    EXPECT_EQ(app::SoakProblem(first), "") << app::SummaryLine(first);

    const std::vector<app::ComputerRaceReport> second = RunShortSoak();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].Text(), first[i].Text());
    }
}

TEST(AllTracksSoak, TheSoakRulesNameTheFirstBrokenOne)
{
    app::ComputerRaceReport report;
    report.track = "ZVM";
    report.loaded = true;
    report.positionChanges = 3;
    for (int k = 0; k < 4; ++k) {
        app::FinishedCar car;
        car.finished = true;
        car.totalTime = 60.0f + static_cast<float>(k);
        report.order.push_back(car);
    }
    EXPECT_EQ(app::SoakProblem({report}), "");

    app::ComputerRaceReport respawning = report;
    respawning.respawns = 4;
    EXPECT_EQ(app::SoakProblem({respawning}), "4 respawns for 4 cars");

    app::ComputerRaceReport unfinished = report;
    unfinished.order[2].finished = false;
    EXPECT_EQ(app::SoakProblem({unfinished}), "ZVM: 3 of 4 cars finished");

    app::ComputerRaceReport quiet = report;
    quiet.positionChanges = 0;
    EXPECT_EQ(app::SoakProblem({quiet}), "ZVM: no car gained a place");

    app::ComputerRaceReport broken = report;
    broken.nonFiniteInputs = 2;
    EXPECT_EQ(app::SoakProblem({broken}), "ZVM: 2 steps with a value that is not finite");
}

TEST(AllTracksSoak, TheLapBandIsJudgedOnThePrintedMultiplesOfTheMinimumLap)
{
    struct Case {
        float fastest, median;
        bool inBand;
    };
    // MIN_LAP_TIME 10 s; 10.9996 s prints as 1.100 x.
    for (const Case& c : {Case{11.0f, 14.0f, true}, Case{10.9996f, 13.0f, true}, Case{10.99f, 13.0f, false},
                          Case{12.0f, 14.01f, false}, Case{0.0f, 13.0f, false}}) {
        app::ComputerRaceReport report;
        report.loaded = true;
        report.minLapTime = 10.0f;
        report.fastestLap = c.fastest;
        report.medianLap = c.median;
        EXPECT_EQ(report.LapsInBand(), c.inBand) << c.fastest << " " << c.median;
    }
}

} // namespace
