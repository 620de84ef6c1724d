#pragma once

// The hidden developer overlay: F12, or four fingers held with two of them in the right-hand
// corners, opens it over whatever shows; it reads out the multiplayer connection and the
// environment, pauses a race while open, and F11 opens or closes the control-mapping window.
// Its developer actions (delete player data, send logs, rank points, auto-pilot, store rating,
// no internet, end of cup, reload and save the records) are hidden when it is created and are
// shown only in a run started for developers (`zorvex --developer`): a touch gesture alone
// never reaches them.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"
#include "shell/LogRequests.h"

#include <functional>
#include <string>
#include <vector>

class DebugUIManager : public engine::MonoBehaviour {
public:
    static constexpr float TOUCH_AREA_PERCENTAGE = 0.2f;
    static constexpr float TIME_TO_SHOW_DEBUG_UI = 0.4f;
    // The held time after a gesture toggled, so that fingers kept down toggle again only later.
    static constexpr float HELD_TIME_AFTER_TOGGLE = -2.0f;
    static constexpr float SEND_LOGS_COOLDOWN = 15.0f;
    static constexpr int MP_RANK_POINTS_ADDED = 5;

    // What the overlay reads and does of the multiplayer, backend, race and career layers; an
    // unset one reads as "not connected" and does nothing.
    struct NetworkStatus {
        bool inRoom = false;
        std::string room; // the room's text form
        bool isMasterClient = false;
        bool inLobby = false;
        std::string lobby;
        int pingMs = 0;
        std::string region;
    };
    struct Neighbours {
        std::function<NetworkStatus()> networkStatus;                                  // PhotonManager
        std::function<void(const KVD::Log::Requests::LogsServiceSubmissionRequest&)> sendLogs; // KVDDebugManager.SendLogs
        std::function<void(int)> addLeaderboardRankXP;                                 // LeaderboardManager
        std::function<void(bool)> setAutoPilot;                                        // PlayerAPI.SetAutoPilot and the car's collision layer
        std::function<void()> forceNoInternet;                                         // the reachability verifier
        std::function<void()> advanceCareer;                                           // CareerModeManager
        std::function<void(bool open)> showControlsMapper;                             // CF2KVDManager.ControlsMapper
    };
    Neighbours neighbours;

    // Set before the overlay is created; see above.
    bool DeveloperActionsAllowed = false;

    engine::Ref<engine::GameObject> DebugUI_Blocker;
    engine::Ref<ui::Button> DebugUI_Close;
    engine::Ref<ui::Text> NetworkDebugText;
    engine::Ref<ui::Button> DeletePlayerDataButton;
    engine::Ref<ui::Button> SendLogsButton;
    engine::Ref<ui::Button> AddMpRankButton;
    engine::Ref<ui::Button> PlayerPrefsLoad;
    engine::Ref<ui::Button> PlayerPrefsSave;
    engine::Ref<ui::Button> PlayerStatsLoad;
    engine::Ref<ui::Button> PlayerStatsSave;
    engine::Ref<ui::Button> SetToAutoPilotButton;
    engine::Ref<ui::Button> StoreRatingButton;
    engine::Ref<ui::Button> ForceNoInternetButton;
    engine::Ref<ui::Button> ShowEndOfCareerScreenButton;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    bool IsShown() const { return _showUI; }
    bool IsControlMapperShown() const { return _isControlMapperShown; }
    float ElapsedTimeSinceFirstTouch() const { return _elapsedTimeSinceFirstTouch; }

    void ToggleUI();
    void ToggleControlMapper();
    void HandleDebugInput();
    void RefreshUITexts();

    void SendLogs();
    void OnAddMpRankButtonClicked();
    void SetToAutoPilotButtonClicked();
    void ShowStoreRatingButton();
    void OnDeletePlayerDataButtonClick();
    void OnForceNoInternetButtonClick();
    void OnShowEndOfCareerClicked();
    void OnPlayerPrefsLoad();
    void OnPlayerPrefsSave();
    void OnPlayerStatsLoad();
    void OnPlayerStatsSave();
    engine::Routine WaitThan(float waitTime, std::function<void()> callback);

    // The eleven action buttons, in the order of the fields above.
    std::vector<ui::Button*> ActionButtons() const;

private:
    engine::Routine EveryEndOfFrame();
    void CloseIfShown();

    bool _showUI = false;
    bool _isAutoPilot = false;
    bool _isControlMapperShown = false;
    int _validTouches = 0;
    float _screenWidth = 0.0f;
    float _screenHeight = 0.0f;
    float _elapsedTimeSinceFirstTouch = 0.0f;
    std::vector<engine::Event<>::Subscription> subscriptions_;
};

// Builds the overlay on a canvas of its own over every screen, under `parent` (the screen
// manager's object): "DebugCanvas/DebugUI_Blocker/Panel/..." with the frame-rate read-out.
DebugUIManager& BuildDebugOverlay(engine::GameObject& parent);
