#pragma once

// The track pre-processing operations: they turn the waypoint lines of a track into the stored
// per-waypoint tables (distance from the start, curve radius, hill arc and chord, nearest
// track-limit points). The track generator runs them before play; TavroWPManager exposes them
// under its own names. Plain functions over plain data, so they can be tested without a scene.

#include "race/TrackData.h"

#include <span>
#include <string>
#include <vector>

namespace TrackPreprocessing {

// The work arrays the operations share (one entry per racing-line waypoint).
struct WorkArrays {
    std::vector<float> SegmentDistance;      // five-hop arc length
    std::vector<float> SegmentDistanceC;     // five-hop chord
    std::vector<float> SegmentDistanceHill;  // hill arc length
    std::vector<float> SegmentDistanceHillC; // hill chord
    std::vector<bool> segmentsIsCurve;

    void Resize(std::size_t count);
};

// Direction of travel and right-hand axis of a waypoint.
engine::Vector3 Forward(const TrackWaypoint& waypoint);

// Adds the horizontal lengths of the five hops from waypoint p (i, or 0 when i is past the
// end) into segmentDistance[p] and sets the chord of the same span, always shorter than the arc.
// The caller zeroes segmentDistance[p] first.
void GetDistanceOfSegments(int i, std::span<const TrackWaypoint> waypoints,
                           std::vector<float>& segmentDistance, std::vector<float>& segmentDistanceC,
                           std::vector<bool>& segmentsIsCurve);

// segmentsIsCurve[i] = waypoint i is tagged "LFT" or "RGT".
void GetSegmentIsCurve(int i, std::span<const TrackWaypoint> waypoints,
                       std::vector<bool>& segmentsIsCurve);

// Curve radius per waypoint from the five-hop arc and chord, invalid values replaced by the
// previous waypoint's, then each tagged curve smoothed half way toward its apex radius.
std::vector<float> GetRadius(std::span<const TrackWaypoint> waypoints, int numsegment,
                             std::span<const float> segmentDistance,
                             std::span<const float> segmentDistanceC);

// The smoothing step of GetRadius: every run of waypoints with the same curve tag moves half
// way toward the run's smallest radius up to that apex; the apex and the rest of the run keep
// their values. The waypoint right after each run is not looked at.
void SmoothCurveRadii(std::span<const TrackWaypoint> waypoints, int numsegment, std::vector<float>& radius);

// Hill arc and chord of the section that starts at a "DOWN" waypoint and runs to the next "STR".
void GetDistanceOfSegmentsHill(int i, std::span<const TrackWaypoint> waypoints,
                               std::span<const std::string> isHill, WorkArrays& work);

// Index of the limit point nearest to the waypoint among points 0 .. count - 2; with
// checkIfAreParallel only points heading the same way (dot of forwards above 0.9) count.
// 0 when no point qualifies.
int GetNearWaytpointTrackLimit(const TrackWaypoint& waypoint,
                               std::span<const TrackWaypoint> waypointTrackLimit,
                               bool checkIfAreParallel);
// The same over bare marker positions, without the direction test.
int GetNearWaytpointTrackLimit(const TrackWaypoint& waypoint,
                               std::span<const engine::Vector3> markerPositions);

// Distance along the line from waypoint 0 to each waypoint (the closing hop is not included).
std::vector<float> GetDistanceFromStart(std::span<const TrackWaypoint> waypoints);

// Runs the operations above over a whole track and stores their results in its tables:
// SegmentDistanceFromStart1, radius1, radiusHill1, radiusPit1, currentWaypointLeft1/Right1,
// numSegments, dataNotProcessed. bankedAngle1 and the pit layout are the generator's.
void ProcessTrack(TrackData& track);

} // namespace TrackPreprocessing
