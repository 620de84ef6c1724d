/*
 * Judges a finished track and returns a report holding the first problem found, or an empty text,
 * and a one-line summary. FindProblem runs its tests in a fixed order and stops at the first
 * failure: the track's own consistency, the loop's shape, the stored tables against a fresh
 * pre-processing, then grid, lap gate, pits, walls, infield and lap times. The given track is not
 * changed, since the pre-processing runs on a copy. CheckTrack builds the summary whether or not a
 * problem was found.
 */
#include "tools/trackgen/TrackCheck.h"

#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "race/TrackFile.h"
#include "race/TrackObjects.h"
#include "race/TrackPreprocessing.h"
#include "tools/trackgen/LapTimeModel.h"
#include "tools/trackgen/TrackShapes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace trackgen {

namespace {

// A race holds every computer car and the player.
constexpr int kRequiredGridSlots = GameConstants::MAX_NUM_OF_AI_CARS + 1;
constexpr int kRequiredPitStalls = GameConstants::MAX_NUM_OF_AI_CARS + 1;
constexpr float kMinimumStallLength = 5.0f;

float Distance(const engine::Vector3& a, const engine::Vector3& b)
{
    return (b - a).magnitude();
}

// Turns the forward direction a quarter turn in the ground plane, so facing +z gives +x. Dropping
// y keeps lateral distances horizontal on a slope.
engine::Vector3 Right(const TrackWaypoint& waypoint)
{
    const engine::Vector3 forward = TrackPreprocessing::Forward(waypoint);
    return engine::Vector3(forward.z, 0.0f, -forward.x).normalized();
}

// The tolerance is a thousandth of the stored value b, but at least 0.001: a radius of 500 may
// differ by 0.5, a value of 0.2 by 0.001.
bool SameTable(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-3f * std::max(1.0f, std::fabs(b[i]))) {
            return false;
        }
    }
    return true;
}

// The edge the infield is built from (as the track scene builds it).
std::string InnerEdgeProblem(const TrackData& track)
{
    const std::size_t count = std::min(track.trackLimitLeft.size(), track.trackLimitRight.size());
    std::vector<engine::Vector3> edge;
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vector3 left = track.trackLimitLeft[i].position;
        // The unit vector runs from the left limit to the right one, so subtracting it moves the
        // point out past the left limit, along the slope of the banking.
        const engine::Vector3 slope = (track.trackLimitRight[i].position - left).normalized();
        edge.push_back(left - slope * kTrackVergeWidth);
    }
    engine::Vector3 centre;
    for (const engine::Vector3& p : edge) {
        centre = centre + p;
    }
    // With no points the max avoids a division by zero; both counters then stay 0 and the edge
    // passes.
    centre = centre * (1.0f / static_cast<float>(std::max<std::size_t>(count, 1)));
    int positive = 0;
    int negative = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vector3 a = edge[i] - centre;
        const engine::Vector3 b = edge[(i + 1) % count] - centre;
        // Twice the signed area of the triangle centre, a, b in the ground plane: with (x, z)
        // pairs, a = (1, 0) and b = (0, 1) give +1, the reverse order -1. Either sign will do as
        // long as the two do not mix, and a zero counts for neither.
        const float turn = a.x * b.z - a.z * b.x;
        positive += turn > 0.0f ? 1 : 0;
        negative += turn < 0.0f ? 1 : 0;
    }
    if (positive > 0 && negative > 0) {
        return "the infield fan from the middle of the inner verge's edge folds over itself";
    }
    return {};
}

std::string FindProblem(const TrackData& track)
{
    if (std::string problem = CheckTrackConsistency(track); !problem.empty()) {
        return problem;
    }
    const auto& line = track.racingLine;
    const int count = static_cast<int>(line.size());
    if (track.dataNotProcessed) {
        return "dataNotProcessed is set";
    }
    if (!track.AutoClose) {
        return "the racing line is not a closed loop (AutoClose)";
    }
    if (track.trackWidth < 14.0f || track.trackWidth > 20.0f) {
        return fmt::format("width {0:.1f} m is outside 14 to 20 m", track.trackWidth);
    }
    for (int i = 0; i < count; ++i) {
        const float hop = Distance(line[i].position, line[(i + 1) % count].position);
        if (hop < 3.0f || hop > 4.0f) {
            return fmt::format("waypoints {0} and {1} are {2:.2f} m apart", i, (i + 1) % count, hop);
        }
    }
    // none_of is true for an empty line, so this return also keeps line[0] below from being read
    // when there are no waypoints.
    if (std::none_of(line.begin(), line.end(), [](const auto& w) { return w.tag == "LFT" || w.tag == "RGT"; })) {
        return "no waypoint is tagged as a curve";
    }
    if (line[0].tag == "LFT" || line[0].tag == "RGT") {
        return "waypoint 0 lies in a curve";
    }

    // The stored tables must be what the pre-processing gives for these lines.
    TrackData recomputed = track;
    // Works on the copy so that the stored tables stay as they were for the comparison.
    TrackPreprocessing::ProcessTrack(recomputed);
    if (!SameTable(recomputed.radius1, track.radius1)) {
        return "radius1 differs from the pre-processing of the racing line";
    }
    if (!SameTable(recomputed.SegmentDistanceFromStart1, track.SegmentDistanceFromStart1)) {
        return "SegmentDistanceFromStart1 differs from the racing line";
    }
    if (!SameTable(recomputed.radiusPit1, track.radiusPit1)) {
        return "radiusPit1 differs from the pre-processing of the pit line";
    }
    if (recomputed.currentWaypointLeft1 != track.currentWaypointLeft1 ||
        recomputed.currentWaypointRight1 != track.currentWaypointRight1) {
        return "the nearest-limit tables differ from the limit lines";
    }

    // Grid: enough slots, all behind waypoint 0 and between the limits.
    if (static_cast<int>(track.gridSlots.size()) < kRequiredGridSlots) {
        return fmt::format("{0} grid slots, {1} needed", track.gridSlots.size(), kRequiredGridSlots);
    }
    const float half = track.trackWidth * 0.5f;
    for (std::size_t k = 0; k < track.gridSlots.size(); ++k) {
        const engine::Vector3 p = track.gridSlots[k].position;
        const engine::Vector3 fromStart = p - line[0].position;
        if (engine::Vector3::Dot(fromStart, TrackPreprocessing::Forward(line[0])) >= 0.0f) {
            return fmt::format("grid slot {0} is not behind waypoint 0", k);
        }
        int nearest = 0;
        for (int i = 1; i < count; ++i) {
            if (Distance(p, line[i].position) < Distance(p, line[nearest].position)) {
                nearest = i;
            }
        }
        // Signed distance to the right of the nearest waypoint. The test keeps a metre in hand: on
        // a 16 m wide track up to 7 m either way passes.
        const float lateral = engine::Vector3::Dot(p - line[nearest].position, Right(line[nearest]));
        if (std::fabs(lateral) > half - 1.0f) {
            return fmt::format("grid slot {0} is {1:.1f} m from the racing line, outside the limits", k, lateral);
        }
    }

    // Lap gate: any car on the track passes it, none across the infield does.
    float acrossInfield = std::numeric_limits<float>::max();
    // Compares each waypoint with those a quarter to three quarters of a lap further on: with 200
    // waypoints, number 0 meets 50 to 150. Nearer neighbours are left out, since their short hops
    // would be taken for the infield's width.
    for (int i = 0; i < count; ++i) {
        for (int j = i + count / 4; j <= i + 3 * count / 4; ++j) {
            acrossInfield = std::min(acrossInfield, Distance(line[i].position, line[j % count].position));
        }
    }
    if (track.lapCounterWidth < half) {
        return fmt::format("lapCounterWidth {0:.1f} m is narrower than half the track", track.lapCounterWidth);
    }
    // The far side's track begins half a width before its line: with 60 m across and a half width
    // of 8 m, the gate must reach less than 52 m.
    if (track.lapCounterWidth >= acrossInfield - half) {
        return fmt::format("lapCounterWidth {0:.1f} m reaches across the infield ({1:.1f} m)",
                           track.lapCounterWidth, acrossInfield);
    }

    // Pits: room for the stalls between the first and last stall points.
    float stallZone = 0.0f;
    for (int j = track.pits.initalPitNumber_; j < track.pits.finalPitNumber_; ++j) {
        stallZone += Distance(track.pitLine[j].position, track.pitLine[j + 1].position);
    }
    // Stalls are counted as points, so n of them need n - 1 gaps; eight would need 35 m.
    if (stallZone < (kRequiredPitStalls - 1) * kMinimumStallLength) {
        return fmt::format("the pit stalls span {0:.1f} m, too short for {1} cars", stallZone, kRequiredPitStalls);
    }

    // Walls: the outer wall comes in full-track and corner pieces.
    const auto kinds = [&](const char* kind) {
        return std::count_if(track.walls.begin(), track.walls.end(), [&](const auto& w) { return w.kind == kind; });
    };
    if (kinds("FullTrack") == 0 || kinds("Corner") == 0) {
        return "the outer wall lacks full-track or corner pieces";
    }

    // The walls close the loop: each piece starts where the one before it ends.
    for (std::size_t k = 0; k < track.walls.size(); ++k) {
        // The modulo also joins the last piece to the first. Order in track.walls matters, since
        // each piece is compared with its successor alone.
        const auto& piece = track.walls[k].points;
        const auto& next = track.walls[(k + 1) % track.walls.size()].points;
        if (piece.size() < 2 || next.empty() || Distance(piece.back(), next.front()) > 0.01f) {
            return fmt::format("the outer wall has a gap after {0}", track.walls[k].name);
        }
    }
    // The infield is one fan from the middle of the inner verge's edge: the middle must see
    // every piece of that edge from the same side.
    if (std::string problem = InnerEdgeProblem(track); !problem.empty()) {
        return problem;
    }

    // Lap time for every class inside the sizing band.
    const auto trackEnum = zorvex::EnumFromName<GameConstants::Tracks>(track.track);
    if (!trackEnum) {
        return fmt::format("'{0}' is not a track", track.track);
    }
    // Gravity and the allowed ratios are the defaults of GeneratorParameters, not values stored
    // with the track.
    const GeneratorParameters parameters;
    for (const auto& member : zorvex::EnumMembers<GameConstants::CarTypes>()) {
        // The enum value indexes CarClassModels(), so the models have to stand in the order of
        // those values.
        const float lap = CorrectedLapTime(
            ShapeOf(*trackEnum),
            EstimateLapTime(track, CarClassModels()[static_cast<int>(member.value)], parameters.gravity));
        // A 66 s estimate against a 60 s target gives 1.10. One class outside the limits fails the
        // track.
        const float ratio = lap / TargetMinimumLapTime(*trackEnum, member.value);
        if (ratio < parameters.lowestLapRatio || ratio > parameters.highestLapRatio) {
            return fmt::format("estimated {0} lap {1:.2f} s is {2:.2f} x the minimum lap time", member.name, lap, ratio);
        }
    }
    return {};
}

} // namespace

TrackReport CheckTrack(const TrackData& track)
{
    TrackReport report;
    report.problem = FindProblem(track);
    const auto& line = track.racingLine;
    float length = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        length += Distance(line[i].position, line[(i + 1) % line.size()].position);
    }
    // For an empty table minmax_element returns end(), which must not be dereferenced; the summary
    // prints 0 instead.
    const auto radius = std::minmax_element(track.radius1.begin(), track.radius1.end());
    const auto bank = std::minmax_element(track.bankedAngle1.begin(), track.bankedAngle1.end());
    report.summary = fmt::format(
        "{0:<21} length {1:6.1f} m  waypoints {2:3}  radius {3:6.1f} - {4:7.1f} m  banking {5:4.1f} - {6:4.1f} deg  "
        "grid slots {7}",
        track.track, length, line.size(), radius.first == track.radius1.end() ? 0.0f : *radius.first,
        radius.second == track.radius1.end() ? 0.0f : *radius.second,
        bank.first == track.bankedAngle1.end() ? 0.0f : *bank.first,
        bank.second == track.bankedAngle1.end() ? 0.0f : *bank.second, track.gridSlots.size());
    return report;
}

} // namespace trackgen
