/*
 * Checks the track checker and the track generator against the shipped track files. The checker
 * must pass good tracks and name the fault in damaged copies. The generator must give the same
 * data on each run, equal to the shipped file when both are written as JSON, so a change to a
 * shape or to the sizing needs the files written again.
 */
#include "race/TrackFile.h"
#include "tools/trackgen/TrackCheck.h"
#include "tools/trackgen/TrackShapes.h"
#include "tools/trackgen/TrackSizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

TrackData Shipped(const char* name)
{
    TrackFileResult loaded = ReadTrackFile(TrackFilePath(ZORVEX_ASSETS_DIR, name));
    // A failed load is reported here but the test goes on with an empty track, as a fatal
    // assertion can't be used in a function that returns a value.
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded ? *loaded.track : TrackData{};
}

TEST(TrackCheck, ShippedTrackPasses)
{
    const trackgen::TrackReport report = trackgen::CheckTrack(Shipped("CushinPushin"));
    EXPECT_EQ(report.problem, "");
    EXPECT_NE(report.summary.find("grid slots 21"), std::string::npos) << report.summary;
}

TEST(TrackCheck, BrokenInvariantsAreFound)
{
    const TrackData good = Shipped("SlideJobCity");
    // One way to damage a track, with a part of the message the checker must then give. Matching
    // the message shows that this damage was found and not some other.
    struct Case {
        const char* expected;
        std::function<void(TrackData&)> breakIt;
    };
    const std::vector<Case> cases = {
        {"numSegments", [](TrackData& t) { t.numSegments += 1; }},
        {"radius1", [](TrackData& t) { t.radius1[7] = std::numeric_limits<float>::infinity(); }},
        {"radius1", [](TrackData& t) { t.radius1[7] *= 2.0f; }},
        {"grid slot 3 is not behind", [](TrackData& t) { t.gridSlots[3].position = t.racingLine[4].position; }},
        {"outside the limits",
         [](TrackData& t) { t.gridSlots[1].position.z -= 15.0f; }}, // the front straight runs along +x
        {"grid slots", [](TrackData& t) { t.gridSlots.resize(20); }},
        {"lapCounterWidth", [](TrackData& t) { t.lapCounterWidth = 200.0f; }},
        {"apart", [](TrackData& t) { t.racingLine[10].position.z += 2.0f; }},
        {"nearest-limit", [](TrackData& t) { t.currentWaypointLeft1[3] = 0; }},
        {"dataNotProcessed", [](TrackData& t) { t.dataNotProcessed = true; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so damage does not add up.
        TrackData broken = good;
        c.breakIt(broken);
        const std::string problem = trackgen::CheckTrack(broken).problem;
        EXPECT_NE(problem.find(c.expected), std::string::npos) << "expected '" << c.expected << "', got: " << problem;
    }
}

TEST(TrackCheck, GenerationIsDeterministicAndMatchesTheShippedFiles)
{
    const trackgen::GeneratorParameters parameters;
    // The shapes stand in the order of the Tracks enum, which serves as the index.
    const trackgen::TrackShape& shape = trackgen::TrackShapes()[static_cast<int>(GameConstants::Tracks::KentuckyLakeSpeedway)];
    const trackgen::SizedTrack first = trackgen::SizeTrack(shape, parameters);
    const trackgen::SizedTrack second = trackgen::SizeTrack(shape, parameters);
    ASSERT_EQ(first.built.error, "");
    EXPECT_EQ(TrackToJson(first.built.data), TrackToJson(second.built.data));
    EXPECT_EQ(TrackToJson(first.built.data), TrackToJson(Shipped("KentuckyLakeSpeedway")));
    // The crest track carries hill radii; the others none.
    EXPECT_TRUE(std::any_of(first.built.data.radiusHill1.begin(), first.built.data.radiusHill1.end(),
                            [](float r) { return r < 1000.0f; }));
}

TEST(TrackCheck, TheBullringsRacingLineRunsLowAndItsLapGateReachesTheOutsideLimit)
{
    const trackgen::TrackShape& shape = trackgen::ShapeOf(GameConstants::Tracks::ElbowsUp);
    // The test only means something while this track's line is shifted towards the left limit.
    ASSERT_LT(shape.lineOffset, 0.0f);
    const trackgen::SizedTrack sized = trackgen::SizeTrack(shape, trackgen::GeneratorParameters{});
    ASSERT_EQ(sized.built.error, "");
    const TrackData& track = sized.built.data;
    EXPECT_EQ(TrackToJson(track), TrackToJson(Shipped("ElbowsUp")));
    EXPECT_EQ(trackgen::CheckTrack(track).problem, "");
    const float half = track.trackWidth * 0.5f;
    // Height is left out, so banking does not change the distances.
    const auto horizontal = [](engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    for (std::size_t i = 0; i < track.racingLine.size(); ++i) {
        const engine::Vector3 line = track.racingLine[i].position;
        // With a half width of 10 and an offset of -2, the line would lie 8 from the left limit
        // and 12 from the right.
        EXPECT_NEAR(horizontal(line, track.trackLimitLeft[i].position), half + shape.lineOffset, 0.01f) << i;
        EXPECT_NEAR(horizontal(line, track.trackLimitRight[i].position), half - shape.lineOffset, 0.01f) << i;
    }
    // The right limit is the farther one, so the gate's width has to exceed that distance.
    EXPECT_GT(track.lapCounterWidth, half - shape.lineOffset);
}

} // namespace
