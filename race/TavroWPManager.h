#pragma once

// The track description of a track scene. When the component is created it publishes the
// scene's stored per-waypoint tables and waypoint lists in shared (static) state, which every
// other part of the race engine reads; lists that were not stored are rebuilt from the line
// objects "RacingLine", "trackLimitRight", "trackLimitLeft" and "PitLine_Track" beside it.

#include "platform/engine/Engine.h"
#include "race/TrackPreprocessing.h"

#include <string>
#include <vector>

class TavroManager;
class TavroCheckPoints;

class TavroWPManager : public engine::Behaviour {
public:
    using TransformList = std::vector<engine::Ref<engine::Transform>>;

    // ---- Shared state: one set per process, replaced by each track scene's manager ----
    inline static TransformList waypoints;      // racing line, index 0 first
    inline static TransformList waypointsRight; // right track-limit points
    inline static TransformList waypointsLeft;  // left track-limit points
    inline static TransformList waypointsPits;  // pit-line points (only replaced when pits are active)
    inline static engine::Vector3 waypointsDistanceLeft;
    inline static engine::Vector3 waypointsDistanceRight;
    inline static float trackWidth = 25.0f;
    inline static std::vector<float> SegmentDistanceFromStart;
    inline static std::vector<float> SegmentDistance;
    inline static std::vector<float> SegmentDistanceC;
    inline static std::vector<float> SegmentDistanceHill;
    inline static std::vector<float> SegmentDistanceHillC;
    inline static std::vector<bool> segmentsIsCurve;
    inline static std::vector<float> radius;
    inline static std::vector<float> radiusPit;
    inline static std::vector<float> radiusHill;
    inline static std::vector<std::string> isHill;
    inline static std::vector<float> bankedAngle;
    inline static int pitStopSector = 0;
    inline static int initalPitNumber = 0;
    inline static int finalPitNumber = 0;
    inline static int pitEntrance = 0;
    inline static int pitExit = 0;
    inline static int numsegmentsPit = 0;
    inline static float pitoffset = 0.0f;
    inline static float pitMaxSpeed = 0.0f;
    inline static std::vector<int> currentWaypointLeft;
    inline static std::vector<int> currentWaypointRight;
    inline static std::vector<float> currentWaypointLeftLimit;
    inline static std::vector<float> currentWaypointRightLimit;

    // ---- Instance fields (the stored scene values replace the defaults) ----
    bool AutoClose = true; // the racing line is a closed loop
    bool pitsActive = true;
    TransformList AditionalPointsToShow;
    std::vector<engine::Vector3> pts;
    int numSegments = 1000; // must equal the racing-line waypoint count
    bool waypointscreated = false;
    bool CalculateBanked = false;
    int X = 0;
    engine::Ref<engine::GameObject> trackCenterContainer;
    engine::Ref<engine::GameObject> waypointContainer;
    engine::Ref<engine::GameObject> waypointPitsContainer;
    engine::Ref<engine::GameObject> trackRightContainer;
    engine::Ref<engine::GameObject> trackLeftContainer;
    engine::Ref<engine::GameObject> roadCameraPositionContainer;
    int pitEntrance1 = 1990;
    int pitExit1 = 60;
    int numsegmentsPit1 = 25;
    float pitoffset1 = 1.5f;
    float pitMaxSpeed1 = 10.0f;
    int pitStopSector1 = 25;
    int initalPitNumber_ = 0;
    int finalPitNumber_ = 0;
    bool EditMode = false;
    float Height = 0.0f;
    std::vector<float> SegmentDistanceFromStart1;
    std::vector<float> radius1;
    std::vector<float> radiusHill1;
    std::vector<float> radiusPit1;
    std::vector<float> bankedAngle1;
    std::vector<int> currentWaypointLeft1;
    std::vector<int> currentWaypointRight1;
    bool processAllData = false;
    bool dataNotProcessed = true;
    bool copModeActive = false;
    TransformList waypointsSerialized;
    TransformList waypointsRightSerialized;
    TransformList waypointsLeftSerialized;
    TransformList waypointsPitsSerialized;
    int mainTrackInitialWaypoint = 0;
    int mainTrackEndWaypoint = 0;
    bool isMainTrack = false;
    int myMainTrackInitial = 0;
    int myMainTrackEnd = 0;
    engine::Ref<engine::GameObject> trackCenter;
    engine::Ref<engine::GameObject> racingLine;
    engine::Ref<engine::GameObject> trackLimitRight;
    engine::Ref<engine::GameObject> trackLimitLeft;
    engine::Ref<engine::GameObject> pitLine;
    engine::Ref<TavroManager> manager;
    engine::Ref<engine::GameObject> checkPointsContainer;
    std::vector<engine::Ref<TavroCheckPoints>> checkPoints;
    engine::Ref<engine::GameObject> defaultCheckPointModel;
    engine::LayerMask dnfLayer;
    bool dnfCarsOnOtherLayer = false;
    float maxHeightDifference = 3.0f;

    // Publishes the track (see the file comment).
    void Awake() override;
    // Lists of this scene's objects must not outlive it in the shared state.
    void OnDestroy() override;

    static float GetPitMaxSpeed() { return pitMaxSpeed; }
    int GetNumsegments() const { return numSegments; }
    static const TransformList& GetWaypointsList() { return waypoints; }
    static const TransformList& GetWaypointsPitsList() { return waypointsPits; }

    // Rebuild the racing line, the two limit lines and the pit line from the line objects.
    void GetWaypoinsInitial();
    void GetTrackLimitsInitial();
    void GetWaypoinsPitsInitial();

    // The track pre-processing over transforms (see TrackPreprocessing).
    static std::vector<TrackWaypoint> ToTrackWaypoints(const TransformList& list);
    void GetDistanceOfSegments(int i, const TransformList& Waypoints, std::vector<float>& segmentDistance);
    void GetDistanceOfSegmentsHill(int i);
    void GetSegmentIsCurve(int i, const TransformList& waypointsSerialized, std::vector<bool>& segmentsIsCurve);
    std::vector<float> GetRadius(const TransformList& Waypoints, int numsegment, const std::vector<float>& segmentDistance,
                                 const std::vector<float>& segmentDistanceC);
    static int GetNearWaytpointTrackLimit(const engine::Transform& waypoint, const TransformList& waypointTrackLimit,
                                          bool checkIfAreParallel);

    // The active descendants of a line object in hierarchy order (depth first, parents before
    // children), the line object itself excluded.
    static TransformList CollectLine(const engine::Transform& line);

private:
    // The manager whose scene objects the shared lists hold.
    inline static engine::Ref<TavroWPManager> publisher_;

    engine::Transform* FindLine(std::string_view name) const;
};
