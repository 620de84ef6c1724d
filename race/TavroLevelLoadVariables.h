#pragma once

// The race configuration handed from the menus to a track scene. One component on a persistent
// object of the boot scene; the application fills it before each track load and the grid placer
// reads it when a track scene wakes. Never stored or sent. Many options serve race modes and car
// stacks this game does not use; they keep whatever value they are given.

#include "platform/engine/Engine.h"
#include "platform/math/Color.h"
#include "race/AICarsDrivers.h"
#include "race/TavroControlAsigment.h"
#include "race/TavroManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One human player besides the first, or the local networked car; fields mean what the
// same-named fields of the main record mean, for this one player.
class TavroOtherPlayers {
public:
    std::string playerName;
    std::vector<engine::Color> selectedCarColor;
    std::string selectedCar;
    std::string carNumber;
    bool controlDigital = false;
    bool automaticGearShifting = false;
    bool automaticClutch = true;
    bool startEngineOnStart = true;
    bool pitsAutoPilot = false;
    bool autoSteering = false;
    bool autoBrake = false;
    bool autoThrottle = false;
    std::string preferredCameraView;
    int gridPosNumber = 0;
    bool imACop = false;
    bool enableTCL = true;
    float tcl = 0.45f;
    float tclMinSpd = 1.0f;
    bool enableABS = true;
    float abs = 0.4f;
    bool enableESC = true;
    float esc = 1.0f;
    bool enableSteerHelp = true;
    float steerHelp = 0.01f;
    std::optional<TavroControlAsigment> controlAsigments;
};

class TavroLevelLoadVariables : public engine::Behaviour {
public:
    enum class RaceStartType { Standing = 0, Rolling = 1 };

    // A group of car template paths.
    class TavroCarsPaths {
    public:
        std::vector<std::string> preloadedCarsPath;
        std::string folderName;
        bool enabled = true;
        bool enabledForAI = true;
        bool enabledForPlayers = true;
    };

    // The registered record; when none is, the first one of the loaded scenes (null when none).
    static TavroLevelLoadVariables* Instance();

    bool initialPreviewOnRace = true;
    std::vector<std::string> driversNames;
    std::string playerName;
    std::string carNumber;
    int carNumberMin = 0;
    int carNumberMax = 100;
    bool playerRandomCarNumber = true;
    int numberOfAiCars = 0;
    int levelOfAICarsMin = 0;
    int levelOfAICarsMax = 0;
    std::vector<engine::Color> selectedCarColor;
    std::vector<engine::Color> carAiColors;
    std::string trackToRace;  // a GameConstants::Tracks member name, also the scene's name
    std::string selectedCar;  // a GameConstants::CarTypes member name
    bool respwanActive = true;
    bool respawnAtWP = true;
    float respawnTime = 3.0f;
    float unstuckTime = 2.0f;
    bool threeWideStyle = false;
    int laps = 0;
    bool controlDigital = false;
    bool automaticGearShifting = false;
    bool automaticClutch = true;
    bool startEngineOnStart = true;
    bool pitsAutoPilot = false;
    bool autoSteering = false;
    bool autoBrake = false;
    bool autoThrottle = false;
    int fuelComsumptionMultiplier = 1;
    std::string preferredCameraView;
    bool destroy = true; // when false the record's object survives scene loads
    bool AIcarDemo = false;
    std::vector<std::string> carShader; // shader names
    std::vector<std::string> shaderColorPropertyName;
    bool randomAIDrivers = true;
    std::vector<std::string> carsFolders;
    bool activateNitro = false;
    bool activateNitroForAI = true;
    bool activateNitroForPlayers = true;
    bool activateCopMode = false;
    int numberOfCops = 0;
    std::vector<std::string> copCarsFolders;
    bool useRandomCopCarsColors = false;
    float agresivenessMultiplier = 1.0f;
    float copBrakeRange = 10.0f;
    float copLockOnDistance = 5.0f;
    float copPatrolSpeed = 27.0f;
    bool dontAddCops = true;
    bool spawnCopsAtRandomPos = false;
    bool randomGrid = true;
    bool randomGridAI = true;
    int gridPosNumber = 0; // the player's grid slot, 0 = pole
    bool imACop = false;
    float initialViewSpeed = 50.0f;
    std::vector<DriversSettings> driverSettings;
    bool assignCarsToAIDrivers = false;
    std::vector<AICarsDrivers> carsDrivers;
    std::optional<TavroControlAsigment> controlAsigments;
    std::vector<TavroOtherPlayers> otherPlayers;
    TavroManager::RaceModes raceModes = TavroManager::RaceModes::Circuit;
    bool lastManStandingIsByTime = false;
    float lastManStandingCounterTime = 25.0f;
    engine::Ref<engine::GameObject> flag;
    engine::Quaternion flagRotation;
    bool flagByWaypoint = true;
    engine::Vector3 flagInitialPosition;
    int flagInitialWaypoint = 10;
    bool enableTCL = true;
    float tcl = 0.45f;
    float tclMinSpd = 1.0f;
    bool enableABS = true;
    float abs = 0.4f;
    bool enableESC = true;
    float esc = 1.0f;
    bool enableSteerHelp = true;
    float steerHelp = 0.01f;
    std::vector<std::string> CarsForRace; // car template paths, used when preloadCarsEnabled is false
    std::vector<std::string> copsForRace;
    bool enableDAC = false;
    bool addDriverNamesOnTopOfCars = false;
    engine::Ref<engine::GameObject> driverNameslabel;
    engine::Vector3 labelOffset{0.0f, 0.2f, 0.0f};
    float lapCounterWidth = 50.0f;
    bool uniquePlayersCars = false;
    bool uniqueAICars = false;
    bool alwaysRespawnPlayers = false;
    bool alwaysRespawnAI = false;
    float respawnSpeed = 15.0f;
    bool overrideNitroInputPlayer = false;
    bool overrideNitroInputAI = false;
    engine::LayerMask dnfLayer;
    bool dnfCarsOnOtherLayer = false;
    bool instantiateCarsManually = false;
    float respawnHeight = 0.5f;
    float respawnOutOfLimitMaxDistance = 0.0f;
    bool preloadCarsEnabled = false;
    std::vector<TavroCarsPaths> preloadedCarsPath;
    std::vector<TavroCarsPaths> preloadedCopsCarsPath;
    float captureTheFlagHitStrength = 1.0f;
    bool startRaceManually = false;
    bool disableRacingLine = false;
    RaceStartType raceStartType = RaceStartType::Rolling;
    float rollingStartInitialSpeed = 20.0f;
    float rollingStartSpeedRestriction = 20.0f;

    void Awake() override;
    // With destroyOBJ false the record's object is kept across scene loads.
    void getDestroyed(bool destroyOBJ);

private:
    inline static engine::Ref<TavroLevelLoadVariables> _instance;
};
