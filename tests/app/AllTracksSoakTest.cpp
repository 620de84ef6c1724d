// A short soak of full computer fields (21 cars): the full one (every track, five laps) is the
// command `zorvex race --all-tracks --laps 5 --seed 1`.

#include "app/AllTracksCommand.h"
#include "app/ParallelRaces.h"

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

TEST(AllTracksSoak, FullFieldsFinishCleanlyAndTheSameSeedGivesTheSameRaces)
{
    const std::vector<app::ComputerRaceReport> first = RunShortSoak();
    for (const app::ComputerRaceReport& report : first) {
        SCOPED_TRACE(report.track);
        ASSERT_TRUE(report.loaded);
        EXPECT_EQ(report.order.size(), 21u);
        EXPECT_EQ(report.Finished(), 21);
        EXPECT_EQ(report.nonFiniteInputs, 0);
        EXPECT_TRUE(report.orderMatchesTimes);
        EXPECT_GT(report.positionChanges, 0);
        // No lap the lap counter would refuse as too short to be real.
        EXPECT_GE(report.fastestLap, report.minLapTime);
    }
    // (The lap band is judged on five-lap races.)
    EXPECT_EQ(app::FieldProblem(first), "") << app::SummaryLine(first);

    const std::vector<app::ComputerRaceReport> second = RunShortSoak();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].Text(), first[i].Text());
    }
}

// Races side by side, each in a process of its own, must hand over exactly the reports of the
// same races run one after the other, in the order asked for, whichever finishes first.
TEST(AllTracksSoak, RacesInParallelProcessesGiveTheReportsOfOneAfterAnother)
{
    std::vector<app::ComputerRaceRequest> requests;
    for (const Tracks track : {Tracks::TheClip, Tracks::ElbowsUp, Tracks::Brownstown}) {
        app::ComputerRaceRequest request;
        request.track = track;
        request.cars = 6;
        request.laps = 1;
        request.seed = 3;
        requests.push_back(request);
    }
    std::vector<std::string> alone;
    std::vector<std::string> together;
    ASSERT_EQ(app::RunComputerRaces(requests, 1, [&](const app::ComputerRaceReport& r, double) { alone.push_back(app::SerializeReport(r)); }), 0);
    ASSERT_EQ(app::RunComputerRaces(requests, 3, [&](const app::ComputerRaceReport& r, double) { together.push_back(app::SerializeReport(r)); }), 0);
    ASSERT_EQ(alone.size(), requests.size());
    EXPECT_EQ(together, alone);
    app::ComputerRaceReport back;
    ASSERT_TRUE(app::DeserializeReport(alone.front(), back));
    EXPECT_EQ(back.track, "TheClip");
    EXPECT_EQ(back.order.size(), 6u);
    EXPECT_FALSE(app::DeserializeReport(alone.front().substr(0, alone.front().size() / 2), back));
}

TEST(AllTracksSoak, TheSoakRulesNameTheFirstBrokenOne)
{
    app::ComputerRaceReport report;
    report.track = "ZVM";
    report.loaded = true;
    report.positionChanges = 3;
    report.minLapTime = 10.0f;
    report.fastestLap = 12.0f;
    report.medianLap = 13.0f;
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

    // The verdict covers the lap band too, after the field's own rules; the field is clean.
    app::ComputerRaceReport slow = report;
    slow.medianLap = 14.5f;
    EXPECT_EQ(app::SoakProblem({report, slow}), "ZVM: fastest lap 1.200 x, median lap 1.450 x MIN_LAP_TIME, outside 1.1 - 1.4 x");
    EXPECT_EQ(app::FieldProblem({report, slow}), "");
    EXPECT_NE(app::SummaryLine({report, slow}).find("laps in 1.1 - 1.4 x on 1/2 tracks, clean field: yes: FAIL (ZVM: fastest"),
              std::string::npos)
        << app::SummaryLine({report, slow});
    EXPECT_EQ(app::SoakProblem({}), "no track raced");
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
