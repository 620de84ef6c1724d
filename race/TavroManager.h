#pragma once

// The race manager of a track scene: the track description, the alternative lines and the list
// of every car of the race. Reached through the static instance().

#include "platform/engine/Engine.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"

#include <limits>
#include <vector>

class TavroWPManager;
class TavroStatistics;
class TavroCarControllerAI;
class TavroCheckPoints;

// One alternative line (a sub-track), stored with the scene.
struct TavroSubTrackData {
    int numSegments = 1000;
    engine::Ref<engine::GameObject> trackCenterContainer;
    engine::Ref<engine::GameObject> racingLine;
    engine::Ref<engine::GameObject> trackCenter;
    engine::Ref<engine::GameObject> waypointContainer;
    engine::Ref<engine::GameObject> trackRightContainer;
    engine::Ref<engine::GameObject> trackLeftContainer;
    engine::Ref<engine::GameObject> subTrackContainer;
    engine::Ref<engine::GameObject> checkPointsContainer;
    std::vector<float> SegmentDistanceFromStart1;
    std::vector<float> radius1;
    std::vector<float> radiusHill1;
    std::vector<float> radiusPit1;
    std::vector<float> bankedAngle1;
    std::vector<int> currentWaypointLeft1;
    std::vector<int> currentWaypointRight1;
    bool processAllData = false;
    bool dataNotProcessed = true;
    std::vector<engine::Ref<engine::Transform>> waypointsSerialized;
    std::vector<engine::Ref<engine::Transform>> waypointsRightSerialized;
    std::vector<engine::Ref<engine::Transform>> waypointsLeftSerialized;
    std::vector<engine::Ref<engine::Transform>> waypointsPitsSerialized;
    int mainTrackInitialWaypoint = 0; // main-line waypoint where this line leaves
    int mainTrackEndWaypoint = 0;     // and where it rejoins
    bool isMainTrack = false;
    int myMainTrackInitial = 0; // which line the join points refer to: 0 the main line, k + 1 element k
    int myMainTrackEnd = 0;
    engine::Color redLineColor = engine::Color::red;
    engine::Color trackLimitsColor = engine::Color::yellow;
    bool isOpen = true;
    float totalSubTrackDisance = 0.0f;
    float avarageRadiusForSpeedSubTrack = 0.0f;
    float avarageRadiusForSpeedMainTrack = 0.0f;
    int myRealMainTrackInitialWaypoint = 0;
    int myRealMainTrackEndWaypoint = 0;
    float myTotalDistance = 0.0f;
    engine::Ref<engine::BoxCollider> myEntrance;
    int myEntrancePlace = 0;
    int copEntranceWP = 0;
    int myEntranceWP = 0;
    std::vector<engine::Ref<TavroCheckPoints>> checkPoints;
};

class TavroManager : public engine::Behaviour {
public:
    enum class RaceModes { Circuit = 0, LastManStanding = 1, CheckPoints = 2, CaptureTheFlag = 3, SpeedTrap = 4, Sprint = 5 };

    // The registered manager; when none is, the first TavroManager of the loaded scenes is
    // registered and returned (null when there is none).
    static TavroManager* instance();

    float roadWidth = 0.0f;
    engine::Ref<TavroWPManager> waypointsManager;
    std::vector<engine::Ref<engine::GameObject>> logos;
    // Settings of the track-editing tools; nothing reads them during a race.
    bool showToolTips = true;
    int selected = 100;
    int selectedPoints = 100;
    int selectedSubSettings = 100;
    bool hideGUI = true;
    bool showGUI = false;
    int currentTrackEdited = 0;
    bool editMode = false;
    bool addTrackLimitAndRacingLine = false;
    int subtrackOptions = 100;
    float markersRefreshrate = 0.2f;
    bool showSplineControlPoints = true;
    bool showMoveRotateHandles = true;
    bool showHandlesForSelected = true;
    std::vector<engine::Ref<engine::BoxCollider>> pitEntranceExit;
    engine::Ref<TavroStatistics> stadistics;
    engine::Ref<engine::GameObject> markersContainer;
    std::vector<TavroSubTrackData> mainManager; // index k + 1 of a car's current track is element k
    RaceModes raceModes = RaceModes::Circuit;
    bool lastManStandingIsByTime = false;
    float lastManStandingCounterTime = 25.0f;
    std::vector<engine::Ref<TavroCarControllerAI>> OpponentsVar;
    float checkPointStartTime = 50.0f;

    void Awake() override;
    void Start() override;

private:
    static engine::Ref<TavroManager> _instance;
};
