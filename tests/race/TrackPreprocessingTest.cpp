#include "race/TrackPreprocessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// Waypoint at (x, y, z) heading along (dx, dz) in the horizontal plane.
TrackWaypoint Point(float x, float y, float z, float dx, float dz, std::string tag = "Untagged")
{
    const float yaw = std::atan2(dx, dz);
    TrackWaypoint waypoint;
    waypoint.position = engine::Vector3(x, y, z);
    waypoint.rotation = engine::Quaternion(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
    waypoint.tag = std::move(tag);
    return waypoint;
}

// An anticlockwise circle sampled every `spacing` metres.
std::vector<TrackWaypoint> Circle(float radius, float spacing, const std::string& tag)
{
    const int count = static_cast<int>(std::round(2.0f * std::numbers::pi_v<float> * radius / spacing));
    std::vector<TrackWaypoint> line;
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        line.push_back(Point(radius * std::cos(a), 0.0f, radius * std::sin(a), -std::sin(a), std::cos(a), tag));
    }
    return line;
}

std::vector<float> Radii(const std::vector<TrackWaypoint>& line)
{
    TrackPreprocessing::WorkArrays work;
    work.Resize(line.size());
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        work.SegmentDistance[i] = 0.0f;
        TrackPreprocessing::GetDistanceOfSegments(i, line, work.SegmentDistance, work.SegmentDistanceC,
                                                  work.segmentsIsCurve);
    }
    return TrackPreprocessing::GetRadius(line, static_cast<int>(line.size()), work.SegmentDistance,
                                         work.SegmentDistanceC);
}

// The five-hop estimate takes the polygon's length for the arc's, which reads a finely sampled
// circle about 2 % large (tending to 2.06 % as the radius grows); the tracks' turns, 15 to 30 m
// at 3.5 m spacing, stay inside 2 %.
TEST(TrackPreprocessing, GetRadiusOfASampledCircleIsWithinTwoPercent)
{
    for (const float radius : {12.0f, 15.0f, 20.0f, 30.0f}) {
        for (const char* tag : {"Untagged", "LFT"}) {
            const std::vector<float> radii = Radii(Circle(radius, 3.5f, tag));
            for (std::size_t i = 0; i < radii.size(); ++i) {
                ASSERT_NEAR(radii[i], radius, 0.02f * radius) << "radius " << radius << " tag " << tag << " i " << i;
            }
        }
    }
}

TEST(TrackPreprocessing, StraightGivesAHugeButValidRadiusAndWaypointZeroCopiesOne)
{
    std::vector<TrackWaypoint> line;
    for (int i = 0; i < 20; ++i) {
        line.push_back(Point(0.0f, 0.0f, 3.5f * static_cast<float>(i), 0.0f, 1.0f));
    }
    // Hops wrap past the last waypoint, so only the first waypoints see a pure straight.
    const std::vector<float> radii = Radii(line);
    EXPECT_TRUE(std::isfinite(radii[1]));
    EXPECT_GT(radii[1], 500.0f);
    EXPECT_EQ(radii[0], radii[1]);
}

TEST(TrackPreprocessing, InvalidRadiusTakesThePreviousWaypointsValue)
{
    const std::vector<TrackWaypoint> line = Circle(30.0f, 3.5f, "Untagged");
    std::vector<float> arc(line.size(), 17.0f);
    std::vector<float> chord(line.size(), 16.5f);
    arc[3] = 0.0f; // 0 / 0: not a number
    chord[3] = 0.0f;
    const std::vector<float> radii = TrackPreprocessing::GetRadius(line, static_cast<int>(line.size()), arc, chord);
    EXPECT_FALSE(std::isnan(radii[3]));
    EXPECT_EQ(radii[3], radii[2]);
    // A table longer than the line when numSegments says so.
    EXPECT_EQ(TrackPreprocessing::GetRadius(line, 500, arc, chord).size(), 500u);
}

TEST(TrackPreprocessing, CurveIsSmoothedHalfWayTowardItsApex)
{
    std::vector<TrackWaypoint> line;
    for (int i = 0; i < 12; ++i) {
        line.push_back(Point(0.0f, 0.0f, static_cast<float>(i), 0.0f, 1.0f, i >= 5 && i <= 8 ? "LFT" : "Untagged"));
    }
    std::vector<float> radius(12, 1000.0f);
    radius[5] = 60.0f;
    radius[6] = 50.0f;
    radius[7] = 40.0f;
    radius[8] = 45.0f;
    TrackPreprocessing::SmoothCurveRadii(line, 12, radius);
    EXPECT_FLOAT_EQ(radius[5], 50.0f);
    EXPECT_FLOAT_EQ(radius[6], 45.0f);
    EXPECT_FLOAT_EQ(radius[7], 40.0f);
    EXPECT_FLOAT_EQ(radius[8], 45.0f);
    EXPECT_FLOAT_EQ(radius[4], 1000.0f);
    EXPECT_FLOAT_EQ(radius[9], 1000.0f);
}

TEST(TrackPreprocessing, SmoothingWrapsThroughTheEndOfTheLine)
{
    std::vector<TrackWaypoint> line;
    const char* tags[6] = {"RGT", "RGT", "Untagged", "Untagged", "RGT", "RGT"};
    for (int i = 0; i < 6; ++i) {
        line.push_back(Point(0.0f, 0.0f, static_cast<float>(i), 0.0f, 1.0f, tags[i]));
    }
    // The run starting at 4 wraps to 0 and 1; its apex is waypoint 1.
    std::vector<float> radius = {30.0f, 20.0f, 500.0f, 500.0f, 80.0f, 60.0f};
    TrackPreprocessing::SmoothCurveRadii(line, 6, radius);
    // The run at 0..1 is smoothed first (apex 1), then the run 4,5,0,1 (apex 1 again).
    EXPECT_FLOAT_EQ(radius[1], 20.0f);
    EXPECT_FLOAT_EQ(radius[4], 50.0f);
    EXPECT_FLOAT_EQ(radius[5], 40.0f);
    EXPECT_FLOAT_EQ(radius[0], 22.5f);
}

TEST(TrackPreprocessing, FiveHopArcIsHorizontalAndTheChordAlwaysShorter)
{
    std::vector<TrackWaypoint> line;
    for (int i = 0; i < 8; ++i) {
        // Climbing straight: the height must not count.
        line.push_back(Point(0.0f, static_cast<float>(i), 2.0f * static_cast<float>(i), 0.0f, 1.0f));
    }
    std::vector<float> arc(8, 0.0f), chord(8, 0.0f);
    std::vector<bool> curve(8, false);
    TrackPreprocessing::GetDistanceOfSegments(1, line, arc, chord, curve);
    EXPECT_FLOAT_EQ(arc[1], 10.0f);
    EXPECT_LT(chord[1], arc[1]);
    EXPECT_TRUE(curve[1]);
    // Past the end it works on waypoint 0; the hops wrap back to the start.
    TrackPreprocessing::GetDistanceOfSegments(8, line, arc, chord, curve);
    EXPECT_FLOAT_EQ(arc[0], 10.0f);
    TrackPreprocessing::GetDistanceOfSegments(5, line, arc, chord, curve);
    EXPECT_FLOAT_EQ(arc[5], 2.0f + 2.0f + 14.0f + 2.0f + 2.0f);
    EXPECT_FLOAT_EQ(chord[5], 6.0f);
}

TEST(TrackPreprocessing, SegmentIsCurveFollowsTheTags)
{
    std::vector<TrackWaypoint> line = {Point(0, 0, 0, 0, 1, "LFT"), Point(0, 0, 1, 0, 1, "RGT"),
                                       Point(0, 0, 2, 0, 1, "Finish")};
    std::vector<bool> curve(3, false);
    for (int i = 0; i < 3; ++i) {
        TrackPreprocessing::GetSegmentIsCurve(i, line, curve);
    }
    EXPECT_EQ(curve, (std::vector<bool>{true, true, false}));
    TrackPreprocessing::GetSegmentIsCurve(7, line, curve); // out of range: nothing happens
}

TEST(TrackPreprocessing, NearestLimitPoint)
{
    const TrackWaypoint waypoint = Point(0.0f, 0.0f, 10.0f, 0.0f, 1.0f);
    // Two points: only the first can be chosen.
    const std::vector<TrackWaypoint> two = {Point(5, 0, -50, 0, 1), Point(5, 0, 10, 0, 1)};
    EXPECT_EQ(TrackPreprocessing::GetNearWaytpointTrackLimit(waypoint, two, true), 0);
    // The nearest point facing the other way is skipped by the direction test only.
    const std::vector<TrackWaypoint> limit = {Point(5, 0, 0, 0, 1), Point(5, 0, 10, 0, -1), Point(5, 0, 20, 0, 1),
                                              Point(5, 0, 30, 0, 1)};
    EXPECT_EQ(TrackPreprocessing::GetNearWaytpointTrackLimit(waypoint, limit, false), 1);
    EXPECT_EQ(TrackPreprocessing::GetNearWaytpointTrackLimit(waypoint, limit, true), 0);
    // Equal distances: the first wins. Nothing qualifies: 0.
    const std::vector<TrackWaypoint> backwards = {Point(5, 0, 0, 0, -1), Point(5, 0, 20, 0, -1), Point(5, 0, 40, 0, -1)};
    EXPECT_EQ(TrackPreprocessing::GetNearWaytpointTrackLimit(waypoint, backwards, false), 0);
    EXPECT_EQ(TrackPreprocessing::GetNearWaytpointTrackLimit(waypoint, backwards, true), 0);
    const std::vector<engine::Vector3> markers = {{9, 0, 10}, {1, 0, 10}, {0, 0, 10}};
    EXPECT_EQ(TrackPreprocessing::GetNearWaytpointTrackLimit(waypoint, markers), 1);
}

TEST(TrackPreprocessing, HillArcRunsFromDownToStr)
{
    std::vector<TrackWaypoint> line;
    for (int i = 0; i < 6; ++i) {
        line.push_back(Point(0.0f, i == 2 ? 1.0f : 0.0f, 3.0f * static_cast<float>(i), 0.0f, 1.0f));
    }
    const std::vector<std::string> isHill = {"", "DOWN", "", "STR", "", ""};
    TrackPreprocessing::WorkArrays work;
    work.Resize(line.size());
    for (int i = 0; i < 6; ++i) {
        TrackPreprocessing::GetDistanceOfSegmentsHill(i, line, isHill, work);
    }
    // Two hops of (3, 1) each, in the z-y plane plus the x-y plane (where only y moves).
    const float hop = std::sqrt(10.0f) + 1.0f;
    EXPECT_NEAR(work.SegmentDistanceHill[1], 2.0f * hop, 1e-4f);
    EXPECT_NEAR(work.SegmentDistanceHillC[1], 6.0f, 1e-4f);
    // Without a hill the chord sits just below the (zero) arc.
    EXPECT_FLOAT_EQ(work.SegmentDistanceHill[4], 0.0f);
    EXPECT_FLOAT_EQ(work.SegmentDistanceHillC[4], -0.0001f);
}

TEST(TrackPreprocessing, DistanceFromStartLeavesOutTheClosingHop)
{
    const std::vector<TrackWaypoint> line = {Point(0, 0, 0, 0, 1), Point(0, 0, 3, 0, 1), Point(4, 0, 3, 1, 0)};
    EXPECT_EQ(TrackPreprocessing::GetDistanceFromStart(line), (std::vector<float>{0.0f, 3.0f, 7.0f}));
}

} // namespace
