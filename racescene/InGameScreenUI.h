#pragma once

// The screen the player sees while driving: the start countdown, lap and lap time, a delta
// (personal best in hot laps, split in the time trial, gap to the leader in races), the
// position, a list of rows (the standings in races, the last five laps in hot laps and the time
// trial), the race-type label and the pause, camera and visor buttons. It owns the name tags.
// It belongs to the persistent menu interface; the screen manager shows and hides it.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/screens/RaceScreens.h"

#include <optional>
#include <string>
#include <vector>

class AIAPI;
class TrackerManager;

// One row of the list: a driver with place and finish flag, or a lap with its time and delta.
class InGamePositionElement : public engine::Behaviour {
public:
    engine::Ref<ui::Image> FinishFlagImage;
    engine::Ref<ui::Text> DriverNameText;
    engine::Ref<ui::Text> LapTimeText;
    engine::Ref<ui::Text> DeltaLapTimeText;
    engine::Ref<ui::Text> FinishPositionText;

    void SetValues(int numberValue, const std::string& driverName, bool hasAIFinishedRace);
    void SetLapTimes(int numberValue, float lapTime, float deltaLapTime);

    void Awake() override;
};

class InGameScreenUI : public InGameScreen {
public:
    static constexpr float COUNTDOWN_DIGIT_MIN_SCALE = 0.75f;
    static constexpr float TIME_TO_ANIMATE_COUNTDOWN_NUMBER = 0.4f;
    static constexpr std::string_view EMPTY_DRIVER_NAME = "-";
    static constexpr float TIME_TO_FREEZE_LAP_TIME = 3.0f;
    static constexpr float TIME_BETWEEN_POSITION_REFRESH = 0.2f;

    // The screen the screen manager holds, when it is this one.
    static InGameScreenUI* Current();

    engine::Ref<ui::Button> PauseButton;
    engine::Ref<ui::Button> VisorButton;
    engine::Ref<ui::Text> CurrentLapText;
    engine::Ref<engine::GameObject> RecordLapTimeBg;
    engine::Ref<ui::Text> RecordLapTimeText;
    engine::Ref<ui::RectTransform> VisorButtonRectTransform;
    engine::Ref<ui::RectTransform> NotchOffsetRectTransform;
    engine::Ref<engine::GameObject> RaceTypeBg;
    engine::Ref<ui::Text> RaceTypeText;
    engine::Ref<engine::GameObject> LapTimeDeltaBg;
    engine::Ref<ui::Text> LapTimeDeltaIconText;
    engine::Ref<ui::Text> LapTimeDeltaText;
    engine::Ref<ui::Text> CurrentLapTimeText;
    engine::Color FasterLapTimeTextColor{0.25f, 0.9f, 0.35f, 1.0f};
    engine::Color SlowerLapTimeTextColor{0.95f, 0.3f, 0.25f, 1.0f};
    engine::Color SameLapTimeTextColor = engine::Color::white;
    bool ShouldUpdateLapDeltaTime = false;
    engine::Ref<ui::Button> CameraButton;
    engine::Ref<ui::Text> CurrentPositionText;
    std::vector<engine::Ref<InGamePositionElement>> InGamePositionElements;
    engine::Color PlayerNameTextColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    engine::Color AINameTextColor = engine::Color::white;
    engine::Ref<ui::Image> CountdownImage;
    // Resource paths of the countdown pictures, by index (0 shown first).
    std::vector<std::string> CountdownSprites;
    engine::Ref<TrackerManager> TrackerManagerInstance;
    bool PositionVisualsRequireRefresh = false;

    void Show(bool state) override;
    void UpdateCountdownValue(int spriteIndex);
    void HideCountdown();
    void AddTracker(AIAPI& trackedCar);
    void OnPlayerCompleteLap(int completedLap, float playerCurrentLapTime, float playerSessionFastestLapTime,
                             float playerTotalSessionRaceTime, int playerPosition);
    void RefreshRaceTypeLabel();
    void UpdateLapPosition();
    void OnPauseButtonClick();
    void OnCameraButtonClick();
    void OnVisorButtonClick();

    // The grid slots the list shows before the start, for cars and rows.
    static std::vector<int> InitialGridSlots(int cars, int rows);
    bool IsAnimatingPersonalBest() const { return _updateHighScoreCoroutineHandle && _updateHighScoreCoroutineHandle->IsRunning(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void SetInitPositionVisuals();
    void RefreshPositionVisuals();
    void FillLastLaps();
    void StopPersonalBestAnimation();
    engine::Routine UpdateHighscore(float newHighScore);
    int RowCount() const;
    static void ShowDelta(ui::Text& text, float delta, bool signOnlyWhenPositive);

    engine::Vector2 _countdownImageScale{1.0f, 1.0f};
    float _elapsedTimeAnimatingCountdown = 0.0f;
    float _elapsedTimeSinceLastPositionRefresh = 0.0f;
    std::optional<engine::Coroutine> _updateHighScoreCoroutineHandle;
    engine::Vector2 _lapTimeIncreasedSize{1.1f, 1.1f};
    engine::Vector2 _coutndownImageMinScale{0.75f, 0.75f};
    float _lapDeltaTimeTimer = 0.0f;
    float _remainingTimeToUnfreezeCurrentLapTime = 0.0f;
    std::uint64_t pauseListener_ = 0;
    std::uint64_t cameraListener_ = 0;
    std::uint64_t visorListener_ = 0;
};
