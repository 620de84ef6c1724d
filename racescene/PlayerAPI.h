#pragma once

// The game's face of the local player's car in a track scene: it gathers the car's components
// for everyone else, keeps the player's lap table, current lap and race position, applies the
// driving assists, switches the camera mounts, and at the finish publishes the result and hands
// the car to the computer driver. Its presence tells a running race from the menus.

#include "foundation/KVDSingleton.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Rigidbody;
}
namespace render {
class MeshRenderer;
}
namespace vehiclephysics {
class VehicleAudio;
class VehicleController;
} // namespace vehiclephysics
class CarVisuals;
class DirtScript;
class InGameScreenUI;
class PilotAnimator;
class TavroCameraPosition;
class TavroCarControllerAI;

class PlayerAPI : public KVDSingleton<PlayerAPI> {
public:
    engine::Ref<CarVisuals> PlayerCarVisuals;
    bool isApplicationQuitting = false;
    engine::Ref<TavroCarControllerAI> CarControllerAiInstance;
    engine::Ref<DirtScript> DirtScriptInstance;
    engine::Ref<vehiclephysics::VehicleAudio> VehicleAudioInstance;
    engine::Ref<vehiclephysics::VehicleController> VechicleControllerInstance;
    // The lap table ordered at the finish: by lap in hot laps, fastest first otherwise.
    std::vector<std::pair<int, float>> SortedLapTimes;

    int CurrentLap() const { return _currentLap; }
    float AveragePing() const { return _averagePing; }
    bool IsCurrentRaceMpRanked() const { return _isCurrentRaceMpRanked; }
    engine::Rigidbody* RigidbodyInstance() const { return _rigidbody.get(); }
    const std::vector<engine::Ref<TavroCameraPosition>>& TavroCameraPositions() const { return _cameraPositions; }
    int RacePosition() const { return _currentPosition; }
    float CurrentLapTime() const;
    float FastestLapTime() const;
    bool IsInRankedMPRace() const;
    const std::map<int, float>& LapTimes() const { return _lapTimesDictionary; }

    void SetAssists();
    std::string ChangeCamera(const std::string& cameraName);
    void SetCarShadowsState();
    void SetRaceStartTime();
    TavroCameraPosition* GetCurrentCamera() const;
    TavroCameraPosition* GetCameraFromName(const std::string& cameraName);
    void SetAutoPilot(bool isAutoPilot);
    void SetPreferredControls();
    void SortLapTimes();
    std::map<int, float> GetLastLaps(int numberOfLaps) const;
    float CalculateLapDeltaFromPreviousLap(int currentLapIndex) const;

    void OnRaceStarted();
    void OnRaceEnded();
    void OnLapComplete(int currentLap);
    void OnPositionChange();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { isApplicationQuitting = true; }

private:
    // Ping samples (one a second) the average is taken over.
    static constexpr std::size_t MAX_PING_SAMPLES = 20;
    void SamplePing();

    std::int64_t _raceStartTime = 0; // wall-clock milliseconds, stamped at the first countdown value
    // The same moment on the engine's unscaled clock, which never runs backwards (the total
    // race time an online race publishes is measured on it).
    float _raceStartClock = 0.0f;
    void PublishMultiplayerResult(float fastest) const;
    int _futurePosition = 0;
    int _currentCameraIndex = 0;
    int _currentPosition = 0;
    engine::Ref<PilotAnimator> _pilotAnimator;
    // The in-race screen of the game, taken once (a race without the screens has none).
    engine::Ref<InGameScreenUI> _screen;
    float _elapsedTimeRefreshingAverage = 0.0f;
    bool _shouldChangePlayerPosition = false;
    std::deque<float> _pingTimes;
    std::vector<engine::Ref<render::MeshRenderer>> _meshRenderersWithShadows;
    float _averagePing = 0.0f;
    std::map<int, float> _lapTimesDictionary;
    int _currentLap = 0;
    bool _isCurrentRaceMpRanked = false;
    engine::Ref<engine::Rigidbody> _rigidbody;
    std::vector<engine::Ref<TavroCameraPosition>> _cameraPositions;
    std::vector<std::uint64_t> listeners_;
};
