/*
 * Turns the waypoint lines of a track into per-waypoint tables, with ProcessTrack driving the
 * order. For the racing line and the pit line it first sums a five-hop arc and its chord per
 * waypoint into a WorkArrays, then GetRadius solves each pair for a radius and smooths the tagged
 * curves. The distance from the start and the nearest limit points come straight from the
 * waypoints, and the hill radius is copied from them. The arc sums accumulate, so their arrays
 * have to be zero before a pass. Lines are treated as closed loops when arcs, hill sections and
 * curve runs are walked, but not for the distance from the start.
 */
#include "race/TrackPreprocessing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TrackPreprocessing {

namespace {

bool IsCurveTag(const std::string& tag)
{
    return tag == "LFT" || tag == "RGT";
}

// Height is left out so that a slope does not lengthen the arc or chord and pass for curvature.
float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

float Distance(const engine::Vector3& a, const engine::Vector3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distance in the vertical z-y plane plus distance in the vertical x-y plane.
float HillDistance(const engine::Vector3& a, const engine::Vector3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    // Height enters both terms, so a climb counts twice: dx 3, dy 4, dz 0 gives 4 + 5 = 9.
    return std::sqrt(dz * dz + dy * dy) + std::sqrt(dx * dx + dy * dy);
}

// An index outside the table gives NaN rather than a fault; GetRadius relies on this, since NaN is
// what makes it fall back to the previous radius.
float At(std::span<const float> values, int i)
{
    return i >= 0 && i < static_cast<int>(values.size()) ? values[i]
                                                         : std::numeric_limits<float>::quiet_NaN();
}

} // namespace

// Uses assign, not resize, so that entries left from an earlier pass are zeroed too; the distance
// operations add to what they find.
void WorkArrays::Resize(std::size_t count)
{
    SegmentDistance.assign(count, 0.0f);
    SegmentDistanceC.assign(count, 0.0f);
    SegmentDistanceHill.assign(count, 0.0f);
    SegmentDistanceHillC.assign(count, 0.0f);
    segmentsIsCurve.assign(count, false);
}

// The waypoint's rotation applied to the +z axis, for a unit quaternion. Identity gives (0, 0, 1),
// and a quarter turn about y (y = w = 0.7071) gives (1, 0, 0).
engine::Vector3 Forward(const TrackWaypoint& waypoint)
{
    const auto& q = waypoint.rotation;
    return engine::Vector3(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                           1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}

void GetDistanceOfSegments(int i, std::span<const TrackWaypoint> waypoints,
                           std::vector<float>& segmentDistance, std::vector<float>& segmentDistanceC,
                           std::vector<bool>& segmentsIsCurve)
{
    const int count = static_cast<int>(waypoints.size());
    if (count == 0) {
        return;
    }
    const int p = i < count ? i : 0;
    if (p >= static_cast<int>(segmentDistance.size())) {
        return;
    }
    // Indices wrap, so the last waypoints measure across the start: with 100 waypoints, p = 98
    // covers 98, 99, 0, 1, 2, 3.
    for (int hop = 0; hop < 5; ++hop) {
        const int from = (p + hop) % count;
        const int to = (p + hop + 1) % count;
        segmentDistance[p] += HorizontalDistance(waypoints[from].position, waypoints[to].position);
    }
    if (p >= static_cast<int>(segmentsIsCurve.size()) || p >= static_cast<int>(segmentDistanceC.size())) {
        return;
    }
    // Set for every waypoint whatever its tag; a caller that wants the real flag runs
    // GetSegmentIsCurve afterwards.
    segmentsIsCurve[p] = true;
    segmentDistanceC[p] = HorizontalDistance(waypoints[p].position, waypoints[(p + 5) % count].position);
    // On a straight, arc and chord are equal or rounding puts the chord ahead. The small gap keeps
    // chord / arc below 1, which GetRadius needs for a positive square root and a non-zero angle.
    if (segmentDistance[p] <= segmentDistanceC[p]) {
        segmentDistanceC[p] = segmentDistance[p] - 0.0001f;
    }
}

void GetSegmentIsCurve(int i, std::span<const TrackWaypoint> waypoints, std::vector<bool>& segmentsIsCurve)
{
    if (i < 0 || i >= static_cast<int>(waypoints.size()) || i >= static_cast<int>(segmentsIsCurve.size())) {
        return;
    }
    segmentsIsCurve[i] = IsCurveTag(waypoints[i].tag);
}

void SmoothCurveRadii(std::span<const TrackWaypoint> waypoints, int numsegment, std::vector<float>& radius)
{
    const int count = std::min(static_cast<int>(waypoints.size()), static_cast<int>(radius.size()));
    // Bounds a run to one lap, or the walk below would never end on a loop where every waypoint
    // has the same tag.
    const int maxRun = std::min(std::max(numsegment, 0), count);
    int k = 0;
    while (k < count) {
        const std::string& tag = waypoints[k].tag;
        if (!IsCurveTag(tag)) {
            ++k;
            continue;
        }
        int run = 0;
        int apex = k;
        // The walk wraps past the last waypoint, so a curve across the start line is seen whole
        // from its entry. The strict comparison keeps the first of equal minima as the apex.
        for (int j = k; run < maxRun && waypoints[j].tag == tag; j = (j + 1) % count) {
            if (radius[j] < radius[apex]) {
                apex = j;
            }
            ++run;
        }
        // Stops before the apex, so the target radius stays fixed during the pass. Radii 100, 60,
        // 40, 80 become 70, 50, 40, 80.
        for (int j = k; j != apex; j = (j + 1) % count) {
            radius[j] -= 0.5f * (radius[j] - radius[apex]);
        }
        k += run + 1;
    }
}

std::vector<float> GetRadius(std::span<const TrackWaypoint> waypoints, int numsegment,
                             std::span<const float> segmentDistance,
                             std::span<const float> segmentDistanceC)
{
    const int count = static_cast<int>(waypoints.size());
    // Entries beyond the waypoints, when numsegment is larger, stay 0.
    std::vector<float> radius(static_cast<std::size_t>(std::max(numsegment, count)), 0.0f);
    for (int i = 0; i < count; ++i) {
        const float s = At(segmentDistance, i);
        const float c = At(segmentDistanceC, i);
        // For an arc of radius R and half angle theta, the arc is 2 * R * theta and the chord 2 *
        // R * sin(theta), so their ratio depends on theta alone.
        const float r = c / s;
        // theta is half the angle the arc subtends: solve sin(theta) / theta = r.
        float theta = std::sqrt(6.0f - 6.0f * r);
        // Newton steps from the estimate sin(theta) / theta = 1 - theta^2 / 6. With arc 50 and
        // chord 45, r is 0.9, the start is 0.775, theta settles near 0.787 and the radius is 50 /
        // 1.574, about 31.8.
        for (int step = 0; step < 6; ++step) {
            theta -= (std::sin(theta) - r * theta) / (std::cos(theta) - r);
        }
        float value = s / (2.0f * theta);
        // Coinciding waypoints give an arc of 0 and end up as NaN here. Going in ascending order
        // means the previous entry is already filled in.
        if (std::isnan(value) && i > 0) {
            value = radius[i - 1];
        }
        radius[i] = value;
    }
    // Waypoint 0 has no predecessor to fall back on, so it takes its neighbour's radius, even when
    // its own was valid. This comes before smoothing, which may use it.
    if (count > 1) {
        radius[0] = radius[1];
    }

    SmoothCurveRadii(waypoints, numsegment, radius);
    return radius;
}

void GetDistanceOfSegmentsHill(int i, std::span<const TrackWaypoint> waypoints,
                               std::span<const std::string> isHill, WorkArrays& work)
{
    const int count = static_cast<int>(waypoints.size());
    if (count == 0 || i < 0 || i >= static_cast<int>(work.SegmentDistanceHill.size()) ||
        i >= static_cast<int>(work.SegmentDistanceHillC.size())) {
        return;
    }
    // Returns a reference, so the fallback for indices past the tags is static and outlives the
    // call.
    const auto hillTag = [&](int index) -> const std::string& {
        static const std::string none;
        return index < static_cast<int>(isHill.size()) ? isHill[index] : none;
    };
    if (i < count && hillTag(i) == "DOWN") {
        int k = i;
        // A section with no closing "STR" would never end; one lap bounds the walk.
        for (int hops = 0; hops < count && hillTag(k) != "STR"; ++hops) {
            const int next = (k + 1) % count;
            work.SegmentDistanceHill[i] += HillDistance(waypoints[k].position, waypoints[next].position);
            k = next;
        }
        // When no "STR" stopped the walk, k is back at i and the chord is 0.
        work.SegmentDistanceHillC[i] = HillDistance(waypoints[i].position, waypoints[k].position);
    }
    if (work.SegmentDistanceHill[i] - work.SegmentDistanceHillC[i] <= 0.0f) {
        work.SegmentDistanceHillC[i] = work.SegmentDistanceHill[i] - 0.0001f;
    }
}

int GetNearWaytpointTrackLimit(const TrackWaypoint& waypoint,
                               std::span<const TrackWaypoint> waypointTrackLimit, bool checkIfAreParallel)
{
    const engine::Vector3 forward = Forward(waypoint);
    int nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    // The signed cast matters: with an empty list, size() - 1 in unsigned arithmetic would be
    // huge.
    for (int j = 0; j + 1 < static_cast<int>(waypointTrackLimit.size()); ++j) {
        if (checkIfAreParallel) {
            const engine::Vector3 other = Forward(waypointTrackLimit[j]);
            // Forwards are unit length, so 0.9 admits headings within about 26 degrees. This keeps
            // a close stretch of track that runs another way from winning on distance.
            if (forward.x * other.x + forward.y * other.y + forward.z * other.z <= 0.9f) {
                continue;
            }
        }
        const float distance = Distance(waypoint.position, waypointTrackLimit[j].position);
        if (distance < best) {
            best = distance;
            nearest = j;
        }
    }
    return nearest;
}

int GetNearWaytpointTrackLimit(const TrackWaypoint& waypoint, std::span<const engine::Vector3> markerPositions)
{
    int nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int j = 0; j + 1 < static_cast<int>(markerPositions.size()); ++j) {
        const float distance = Distance(waypoint.position, markerPositions[j]);
        if (distance < best) {
            best = distance;
            nearest = j;
        }
    }
    return nearest;
}

std::vector<float> GetDistanceFromStart(std::span<const TrackWaypoint> waypoints)
{
    std::vector<float> distance(waypoints.size(), 0.0f);
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        // Full 3D length, unlike the horizontal arcs: hops of 10 and 12 give 0, 10, 22.
        distance[i] = distance[i - 1] + Distance(waypoints[i - 1].position, waypoints[i].position);
    }
    return distance;
}

void ProcessTrack(TrackData& track)
{
    // A view into the track's own vector, so racingLine must not be resized while this runs.
    const std::span<const TrackWaypoint> line = track.racingLine;
    const int count = static_cast<int>(line.size());
    track.numSegments = count;

    WorkArrays work;
    work.Resize(line.size());
    for (int i = 0; i < count; ++i) {
        work.SegmentDistance[i] = 0.0f;
        GetDistanceOfSegments(i, line, work.SegmentDistance, work.SegmentDistanceC, work.segmentsIsCurve);
        // Has to follow GetDistanceOfSegments, which has just set the flag to true.
        GetSegmentIsCurve(i, line, work.segmentsIsCurve);
    }
    track.radius1 = GetRadius(line, track.numSegments, work.SegmentDistance, work.SegmentDistanceC);

    WorkArrays pitWork;
    pitWork.Resize(track.pitLine.size());
    const int pitCount = static_cast<int>(track.pitLine.size());
    for (int i = 0; i < pitCount; ++i) {
        // The pit line's flags stay true throughout; smoothing reads the tags instead, so its
        // radii do not depend on them.
        GetDistanceOfSegments(i, track.pitLine, pitWork.SegmentDistance, pitWork.SegmentDistanceC,
                              pitWork.segmentsIsCurve);
    }
    track.radiusPit1 = GetRadius(track.pitLine, pitCount, pitWork.SegmentDistance, pitWork.SegmentDistanceC);

    track.SegmentDistanceFromStart1 = GetDistanceFromStart(line);
    track.radiusHill1.assign(line.size(), std::numeric_limits<float>::max());
    track.currentWaypointLeft1.assign(line.size(), 0);
    track.currentWaypointRight1.assign(line.size(), 0);
    for (int i = 0; i < count; ++i) {
        track.radiusHill1[i] = line[i].hillRadius;
        track.currentWaypointLeft1[i] = GetNearWaytpointTrackLimit(line[i], track.trackLimitLeft, true);
        track.currentWaypointRight1[i] = GetNearWaytpointTrackLimit(line[i], track.trackLimitRight, true);
    }
    track.dataNotProcessed = false;
}

} // namespace TrackPreprocessing
