#pragma once

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "platform/engine/Engine.h"
#include "race/TavroLevelLoadVariables.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TavroCarControllerAI;

// One entry of the race-weekend field.
class TimeTrialTimeData {
public:
    std::string DriverName;
    float FastestLapTime = 0.0f;
};

// The state of the race being set up or run, and every launch from the menus into a track
// scene and back. Lives on a persistent object of the boot scene for the whole run.
class ApplicationManager : public KVDSingleton<ApplicationManager> {
public:
    // What the manager needs of the race scene, the input manager, the career, analytics and
    // multiplayer. The boot scene wires what exists; an unset one reads as "none" (no player
    // car, no controller, not in a room, career still racing) and does nothing when called.
    struct Neighbours {
        std::function<bool()> playerCarExists;                          // PlayerAPI.Instance
        std::function<bool(const TavroCarControllerAI&)> isPlayerCar;   // carries PlayerAPI
        std::function<std::vector<TavroCarControllerAI*>()> raceStandings; // TrackManager's TavroStatistics.OpponentsVar
        std::function<GameConstants::ExternalControllerType()> connectedControllerType; // CF2KVDManager
        std::function<void(bool resetMode)> disableAllControls;
        std::function<void()> enableControls;
        std::function<void()> setPreferredControls;                     // PlayerAPI.SetPreferredControls
        std::function<bool()> anyInputHeld;                             // a touch, key or button held
        std::function<void()> cleanupNameTags;                          // TrackerManager.Cleanup
        std::function<void(bool)> blockAds;                             // TrackManager.BlockAds
        std::function<void(bool, bool)> sendRaceAnalytics;              // AnalyticsManager.SendRaceAnalytics
        std::function<void(const std::string&)> sendCustomEvent;       // AnalyticsManager.SendCustomEvent
        std::function<void(const std::string&, const std::string&)> sendStateEvent; // the same with its "State"
        std::function<bool()> isInNetworkRoom;                          // PhotonManager
        std::function<void()> leaveNetworkRoom;
        std::function<bool()> hasInternet;
        std::function<GameConstants::AdNetwork()> currentAdvertNetwork; // PlayFabManager.CurrentAdvertNetwork
        // The career model: whether the cup is still in its races, and the next race's values.
        struct CareerRace {
            GameConstants::CarTypes car = GameConstants::CarTypes::SuperLateModel;
            GameConstants::Tracks track = GameConstants::Tracks::CushinPushin;
            GameConstants::AIDifficulty difficulty = GameConstants::AIDifficulty::Easy;
            GameConstants::DayNight timeOfDay = GameConstants::DayNight::Day;
            std::vector<std::string> driverNames;
        };
        // The multiplayer service's lobby: connected, rooms listed, players in rooms and out of them.
        struct OnlineCounts {
            bool connected = false;
            int rooms = 0;
            int playersInRooms = 0;
            int playersNotInRooms = 0;
        };
        std::function<OnlineCounts()> onlineCounts;
        std::function<bool()> careerStatusInRaces;
        std::function<CareerRace()> currentCareerRace;
    };

    static constexpr std::string_view APPLICATION_VERSION = "1.0.0";

    // Scene values.
    std::string P4CLText;
    engine::Ref<engine::GameObject> FirstAdManagerRef;
    engine::Ref<engine::GameObject> SecondAdManagerRef;
    engine::Ref<TavroLevelLoadVariables> TavroLoader;
    Neighbours neighbours;

    // Render resources of the car look, set at boot by the race scene's links: the shader names
    // and the resource paths of the two car-number fonts and the three custom-skin masks.
    std::string KVDDirtShader;
    std::string KVDDirtWithCustomSkinShader;
    std::string OutlineShader;
    std::string TMP_FontAsset1;
    std::string TMP_FontAsset2;
    std::string CustomSkinMaskModified;
    std::string CustomSkinMaskLateModel;
    std::string CustomSkinMaskStreetStock;

    bool IsIphoneXPlusSeries = false;
    GameConstants::RaceType CurrentRaceMode = GameConstants::RaceType::HotLaps;
    GameConstants::RaceWeekendPhase CurrentRaceWeekendPhase = GameConstants::RaceWeekendPhase::None;
    GameConstants::DayNight CurrentTimeOfDay = GameConstants::DayNight::Day;
    GameConstants::AIDifficulty CurrentAIDifficulty = GameConstants::AIDifficulty::Easy;
    std::vector<TimeTrialTimeData> RaceWeekendResults;
    int MultiPlayerXp = 0;
    // The held load of the current track scene; none after the empty scene is loaded.
    std::optional<engine::AsyncOperation> SceneLoadingRoutine;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // ---- Launches ----
    void LoadSceneToStartRace();
    void LoadNextCareerTrackScene();
    void LoadSceneToMultiplayer();
    void SetTavroProperties(int laps, GameConstants::Tracks track, GameConstants::CarTypes car);
    void ActivateSceneNow();
    void ActivateSceneIn(float delay);
    int NextNumOfLapsInRaceWeekend(GameConstants::RaceWeekendPhase phase) const;
    void SetAIValues(GameConstants::Tracks track, GameConstants::CarTypes car, GameConstants::AIDifficulty aiDifficulty);
    void SelectRandomRaceWkndDrivers(std::vector<std::string>& driverNames);
    void SetDriverNamesToTavro(std::vector<std::string>& driverNames, GameConstants::CarTypes car);
    void LoadTrackScene();

    // ---- Leaving and restarting ----
    void ExitRace(bool showAFKWarning, bool showGenericWarning, bool gotoHomeMenu, bool showCareerScreen);
    void RestartGame();
    void LoadEmptyScene();
    void SortDriversByFastestLap();
    void UpdateMainRaceStandings();
    int GetPlayerFinishPosition(const std::vector<TavroCarControllerAI*>& raceDrivers) const;

    // ---- Queries and small services ----
    GameConstants::CarTypes CurrentSelectedCar() const;
    GameConstants::Tracks CurrentSelectedTrack() const;
    int CurrentLapCount() const;
    bool IsInTimeTrial() const;
    bool IsInHeatRace() const;
    bool IsInMainRace() const;
    bool IsDirtOn() const;
    bool HasInternet() const;
    std::string AppVersion() const;
    std::string DeviceName();
    void SetDeviceName(const std::string& name);
    int GetNextRandom(int min, int max);
    std::string GetEllipse() const;
    bool IsDefaultName() const;
    void UpdateSelectedObject(engine::GameObject* target, float delay);
    void RefreshNavStatus();
    bool IsPaused() const { return _isPaused; }
    void SetIsPaused(bool value);
    void SetAdvertNetwork();
    void SetFirstAdManagerStatus(bool state);
    void SetSecondAdManagerStatus(bool state);

    // Read by tests and the developer overlay.
    int PlayerGridPos() const { return _playerGridPos; }
    int PlayerMainRaceGridPos() const { return _playerMainRaceGridPos; }
    int PlayerTimeTrialPos() const { return _playerTimeTrialPos; }
    void SetPlayerTimeTrialPos(int place) { _playerTimeTrialPos = place; }
    void SetElapsedTimeEllipses(float seconds) { _elapsedTimeEllipses = seconds; }
    float IdleTime() const { return _elapsedTimeAFKWhileInRace; }

private:
    engine::Routine LoadEmptyThenRestart();
    void OnSceneLoaded(engine::Scene& scene);
    void CheckIdle();
    TavroLevelLoadVariables& Loader() const;
    std::string DrawName(std::vector<std::string>& names);
    bool IsInFTUE() const;

    bool _isEmptySceneLoaded = false;
    float _elapsedTimeEllipses = 0.0f;
    float _elapsedTimeAFKWhileInRace = 0.0f;
    engine::Ref<engine::GameObject> _lastSelectedObject;
    int _playerGridPos = 0;
    int _playerMainRaceGridPos = 0;
    int _playerTimeTrialPos = 0;
    bool _isPaused = false;
    std::optional<std::string> _deviceName;
    engine::Event<engine::Scene&, engine::LoadSceneMode>::ListenerId _sceneLoadedListener = 0;
    engine::Event<>::Subscription _controllerConnectionSubscription;
};
