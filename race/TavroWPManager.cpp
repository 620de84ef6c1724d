/*
 * Publishes a track's waypoint lists and segment tables when its scene awakes, and empties the
 * lists when the scene goes. Awake copies the values stored on the object into the members used
 * during the race, and rebuilds a waypoint list from the scene's line objects when the stored one
 * has fewer than two points. The rebuilt list is also written back to the stored one. The
 * remaining methods turn transforms into plain waypoints and pass them to TrackPreprocessing,
 * apart from a search for the nearest track limit point.
 */
#include "race/TavroWPManager.h"

#include "race/TavroManager.h"
#include "race/TavroMarkers.h"

#include <limits>

namespace {

// Walks depth first, each parent before its children, and this order becomes the order of the
// waypoints. Children A (with A1 and A2) and B give A, A1, A2, B. An inactive child is left out
// with everything below it, and the starting transform itself is not added.
void CollectActiveDescendants(const engine::Transform& parent, TavroWPManager::TransformList& into)
{
    for (engine::Transform* child : parent.children()) {
        if (child->gameObject().activeInHierarchy()) {
            into.emplace_back(child);
            CollectActiveDescendants(*child, into);
        }
    }
}

} // namespace

TavroWPManager::TransformList TavroWPManager::CollectLine(const engine::Transform& line)
{
    TransformList list;
    CollectActiveDescendants(line, list);
    return list;
}

// Looks among the direct children of this object's parent, so a line must sit beside this object
// and not deeper. The first match by name is returned, and null when there is no parent or no
// match.
engine::Transform* TavroWPManager::FindLine(std::string_view name) const
{
    const engine::Transform* parent = transform().parent();
    if (!parent) {
        return nullptr;
    }
    for (engine::Transform* child : parent->children()) {
        if (child->gameObject().name == name) {
            return child;
        }
    }
    return nullptr;
}

void TavroWPManager::Awake()
{
    if (dataNotProcessed) {
        // The editor would also pause here; a built game carries on with the stored tables.
        engine::Log::Error("Track Waypoints Data has not been pre-processed! Please go to the herarchy view and select "
                           "the TavroManager object on the scene, this would process all the track data");
    }

    // From here on the stored values, those with a trailing 1 or underscore, are copied to the
    // members of the plain name.
    SegmentDistanceFromStart = SegmentDistanceFromStart1;
    radius = radius1;
    radiusHill = radiusHill1;
    radiusPit = radiusPit1;
    currentWaypointLeft = currentWaypointLeft1;
    currentWaypointRight = currentWaypointRight1;
    bankedAngle = bankedAngle1;
    initalPitNumber = initalPitNumber_;
    finalPitNumber = finalPitNumber_;
    pitMaxSpeed = pitMaxSpeed1;
    pitEntrance = pitEntrance1;
    pitStopSector = pitStopSector1;
    pitExit = pitExit1;
    numsegmentsPit = numsegmentsPit1;
    pitoffset = pitoffset1;

    waypoints = waypointsSerialized;
    // Fewer than two points do not make a segment, so such a list counts as missing.
    if (waypoints.size() < 2) {
        GetWaypoinsInitial();
    }
    waypointsLeft = waypointsLeftSerialized;
    waypointsRight = waypointsRightSerialized;
    // One short side is enough to rebuild both, so the two limits come from the same source.
    if (waypointsLeft.size() < 2 || waypointsRight.size() < 2) {
        GetTrackLimitsInitial();
    }
    // Without pits waypointsPits is left as it is; it is empty then if the previous track's
    // OnDestroy cleared it.
    if (pitsActive) {
        waypointsPits = waypointsPitsSerialized;
        if (waypointsPits.size() < 2) {
            GetWaypoinsPitsInitial();
        }
        pitMaxSpeed = pitMaxSpeed1;
        pitEntrance = pitEntrance1;
        pitExit = pitExit1;
        numsegmentsPit = numsegmentsPit1;
        pitoffset = pitoffset1;
    }
    // Marks this object as the owner of the lists. If the next track awakes before the old one is
    // destroyed, the owner has already changed and the old object's OnDestroy leaves the new lists
    // alone.
    publisher_ = this;
}

void TavroWPManager::OnDestroy()
{
    // Once this scene is gone its objects are gone too: leave empty lists rather than lists of
    // missing objects for the next track (a track without pits then has no pit line).
    if (publisher_ == this) {
        waypoints.clear();
        waypointsRight.clear();
        waypointsLeft.clear();
        waypointsPits.clear();
        publisher_.Reset();
    }
}

void TavroWPManager::GetWaypoinsInitial()
{
    // When the line is not found, the list keeps what Awake put there, which may be empty or a
    // single point.
    engine::Transform* line = FindLine("RacingLine");
    if (!line) {
        engine::Log::Error("No racing line found, please Add the racing line on TavroManager Object");
        return;
    }
    waypoints = CollectLine(*line);
    waypointsSerialized = waypoints;
}

// Neither list is written until both lines are found, so a missing side never pairs a new list
// with an old one.
void TavroWPManager::GetTrackLimitsInitial()
{
    engine::Transform* right = FindLine("trackLimitRight");
    if (!right) {
        engine::Log::Error("No trackLimitRight line found, please Add the racing line on TavroManager Object");
        return;
    }
    trackLimitRight = &right->gameObject();
    engine::Transform* left = FindLine("trackLimitLeft");
    if (!left) {
        engine::Log::Error("No trackLimitLeft line found, please Add the racing line on TavroManager Object");
        return;
    }
    trackLimitLeft = &left->gameObject();
    waypointsRight = CollectLine(*right);
    waypointsLeft = CollectLine(*left);
    waypointsRightSerialized = waypointsRight;
    waypointsLeftSerialized = waypointsLeft;
}

void TavroWPManager::GetWaypoinsPitsInitial()
{
    engine::Transform* line = FindLine("PitLine_Track");
    if (!line) {
        engine::Log::Error("No Pit line found, please Add the Pit line on TavroManager Object");
        return;
    }
    pitLine = &line->gameObject();
    // Collected like the racing line, so the order of the objects in the scene sets the order
    // along the pit lane.
    waypointsPits = CollectLine(*line);
    waypointsPitsSerialized = waypointsPits;
}

std::vector<TrackWaypoint> TavroWPManager::ToTrackWaypoints(const TransformList& list)
{
    // Sized up front so that result[i] belongs to list[i]. A missing point leaves a default entry
    // at its index, because dropping it would shift the later ones. hillRadius too keeps its
    // default when a point has no TavroSpeedLimits.
    std::vector<TrackWaypoint> result(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const engine::Transform* point = list[i].get();
        if (!point) {
            continue;
        }
        result[i].position = point->position();
        result[i].rotation = point->rotation();
        result[i].tag = point->gameObject().tag;
        if (const auto* limits = point->gameObject().GetComponent<TavroSpeedLimits>()) {
            result[i].hillRadius = limits->getHillRadius();
        }
    }
    return result;
}

void TavroWPManager::GetDistanceOfSegments(int i, const TransformList& Waypoints, std::vector<float>& segmentDistance)
{
    // Handles the one segment i but converts the whole list on each call. Besides segmentDistance
    // it passes the members SegmentDistanceC and segmentsIsCurve.
    TrackPreprocessing::GetDistanceOfSegments(i, ToTrackWaypoints(Waypoints), segmentDistance, SegmentDistanceC,
                                              segmentsIsCurve);
}

void TavroWPManager::GetDistanceOfSegmentsHill(int i)
{
    TrackPreprocessing::WorkArrays work;
    // The two hill arrays are lent to the work structure by move and taken back after the call, so
    // results for earlier segments are kept without copying. Skipping the return moves would lose
    // them.
    work.SegmentDistanceHill = std::move(SegmentDistanceHill);
    work.SegmentDistanceHillC = std::move(SegmentDistanceHillC);
    TrackPreprocessing::GetDistanceOfSegmentsHill(i, ToTrackWaypoints(waypoints), isHill, work);
    SegmentDistanceHill = std::move(work.SegmentDistanceHill);
    SegmentDistanceHillC = std::move(work.SegmentDistanceHillC);
}

void TavroWPManager::GetSegmentIsCurve(int i, const TransformList& list, std::vector<bool>& curves)
{
    TrackPreprocessing::GetSegmentIsCurve(i, ToTrackWaypoints(list), curves);
}

std::vector<float> TavroWPManager::GetRadius(const TransformList& Waypoints, int numsegment,
                                             const std::vector<float>& segmentDistance,
                                             const std::vector<float>& segmentDistanceC)
{
    return TrackPreprocessing::GetRadius(ToTrackWaypoints(Waypoints), numsegment, segmentDistance, segmentDistanceC);
}

int TavroWPManager::GetNearWaytpointTrackLimit(const engine::Transform& waypoint, const TransformList& waypointTrackLimit,
                                               bool checkIfAreParallel)
{
    // Index 0 is also the answer when the list is empty or no point qualifies.
    int nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    const engine::Vector3 forward = waypoint.forward();
    // The last point is not considered: with five points j runs from 0 to 3. Writing j + 1 on the
    // left avoids size() - 1, which would wrap around to a huge number for an empty list.
    for (std::size_t j = 0; j + 1 < waypointTrackLimit.size(); ++j) {
        const engine::Transform* point = waypointTrackLimit[j].get();
        // For unit vectors a product above 0.9 means less than about 26 degrees between the
        // directions. A point facing the opposite way gives about -1 and is rejected too.
        if (!point || (checkIfAreParallel && engine::Vector3::Dot(forward, point->forward()) <= 0.9f)) {
            continue;
        }
        const float distance = waypoint.InverseTransformPoint(point->position()).magnitude();
        // The strict comparison keeps the lower index when two points are equally far away.
        if (distance < best) {
            best = distance;
            nearest = static_cast<int>(j);
        }
    }
    return nearest;
}
