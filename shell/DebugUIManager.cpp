/*
 * Runs the developer overlay: it opens and closes on F12 or a four-finger hold, shows the network
 * state and carries out the developer buttons. Awake checks the references and sets which actions
 * are visible, OnEnable connects the buttons, and Start hides the panel and starts the endless
 * end-of-frame routine that reads the input and refreshes the text. _showUI is the shared state;
 * after Start only ToggleUI changes it, together with the blocker and the game's pause. Other
 * systems are reached through optional neighbours calls and manager singletons, which are tested
 * before use.
 */
#include "shell/DebugUIManager.h"

#include "foundation/DeviceServices.h"
#include "foundation/GameConstants.h"
#include "foundation/MonobehaviourHelpers.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Helpers = KVD::Util::Helpers::MonobehaviourHelpers;

std::vector<ui::Button*> DebugUIManager::ActionButtons() const
{
    return {DeletePlayerDataButton.get(), SendLogsButton.get(), AddMpRankButton.get(), PlayerPrefsLoad.get(),
            PlayerPrefsSave.get(), PlayerStatsLoad.get(), PlayerStatsSave.get(), SetToAutoPilotButton.get(),
            StoreRatingButton.get(), ForceNoInternetButton.get(), ShowEndOfCareerScreenButton.get()};
}

void DebugUIManager::Awake()
{
    Helpers::CheckReferenceSet(*this, DebugUI_Blocker.get());
    Helpers::CheckReferenceSet(*this, DebugUI_Close.get());
    Helpers::CheckReferenceSet(*this, NetworkDebugText.get());
    for (ui::Button* button : ActionButtons()) Helpers::CheckReferenceSet(*this, button);
    // The actions are for developers only: hidden unless this run was started for them.
    for (ui::Button* button : ActionButtons()) button->gameObject().SetActive(DeveloperActionsAllowed);
}

void DebugUIManager::OnEnable()
{
    // An unset button is skipped. The handlers capture this, and their subscriptions are kept
    // together so that OnDisable can drop them all; the next enable then starts from an empty
    // list.
    const auto on = [this](const engine::Ref<ui::Button>& button, void (DebugUIManager::*action)()) {
        if (button) subscriptions_.push_back(button->onClick.Subscribe([this, action] { (this->*action)(); }));
    };
    on(DebugUI_Close, &DebugUIManager::ToggleUI);
    on(DeletePlayerDataButton, &DebugUIManager::OnDeletePlayerDataButtonClick);
    on(SendLogsButton, &DebugUIManager::SendLogs);
    on(AddMpRankButton, &DebugUIManager::OnAddMpRankButtonClicked);
    on(SetToAutoPilotButton, &DebugUIManager::SetToAutoPilotButtonClicked);
    on(StoreRatingButton, &DebugUIManager::ShowStoreRatingButton);
    on(ForceNoInternetButton, &DebugUIManager::OnForceNoInternetButtonClick);
    on(ShowEndOfCareerScreenButton, &DebugUIManager::OnShowEndOfCareerClicked);
    on(PlayerPrefsLoad, &DebugUIManager::OnPlayerPrefsLoad);
    on(PlayerPrefsSave, &DebugUIManager::OnPlayerPrefsSave);
    on(PlayerStatsLoad, &DebugUIManager::OnPlayerStatsLoad);
    on(PlayerStatsSave, &DebugUIManager::OnPlayerStatsSave);
}

void DebugUIManager::OnDisable() { subscriptions_.clear(); }

void DebugUIManager::Start()
{
    _showUI = false;
    DebugUI_Blocker->SetActive(false);
    _validTouches = 0;
    _elapsedTimeSinceFirstTouch = 0.0f;
    const engine::Vector2 screen = ui::ScreenSize();
    _screenWidth = screen.x;
    _screenHeight = screen.y;
    StartCoroutine(EveryEndOfFrame());
}

engine::Routine DebugUIManager::EveryEndOfFrame()
{
    while (true) {
        co_await engine::WaitForEndOfFrame();
        // Input comes first, so a panel opened in this frame has its text filled in the same pass.
        HandleDebugInput();
        if (_showUI) RefreshUITexts();
    }
}

void DebugUIManager::ToggleUI()
{
    _showUI = !_showUI;
    DebugUI_Blocker->SetActive(_showUI);
    ApplicationManager* application = ApplicationManager::Instance();
    // The pause is set to the overlay's state, not toggled, and only while a player car exists; in
    // the menus the overlay opens without touching it.
    if (application && application->neighbours.playerCarExists && application->neighbours.playerCarExists()) {
        application->SetIsPaused(_showUI);
    }
}

void DebugUIManager::ToggleControlMapper()
{
    if (neighbours.showControlsMapper) neighbours.showControlsMapper(!_isControlMapperShown);
    _isControlMapperShown = !_isControlMapperShown;
}

// Besides the keys, the overlay answers to four fingers held down with exactly two of them in the
// areas at the top and bottom of the right edge. The hold is summed frame by frame in
// _elapsedTimeSinceFirstTouch.
void DebugUIManager::HandleDebugInput()
{
    const input::InputSystem& in = input::InputSystem::Current();
    if (in.keyboard.GetKeyDown(SDL_SCANCODE_F12)) ToggleUI();
    if (in.keyboard.GetKeyDown(SDL_SCANCODE_F11)) ToggleControlMapper();
    // A finger lifted or added starts the hold again from zero.
    if (in.touchCount() != 4) {
        _elapsedTimeSinceFirstTouch = 0.0f;
        return;
    }
    _validTouches = 0;
    for (const input::Touch& touch : in.touches()) {
        const engine::Vector2 at = touch.position;
        // With a share of 0.1, say, and a screen 1000 wide, x must be at least 900. Top and bottom
        // are tested alike, so it does not matter which way y runs.
        const bool rightEdge = at.x >= (1.0f - TOUCH_AREA_PERCENTAGE) * _screenWidth;
        const bool topOrBottom = at.y <= TOUCH_AREA_PERCENTAGE * _screenHeight || at.y >= (1.0f - TOUCH_AREA_PERCENTAGE) * _screenHeight;
        if (rightEdge && topOrBottom) ++_validTouches;
    }
    // Frames with another number in the corners add no time but keep what was gathered.
    if (_validTouches != 2) return;
    // Real time: a race the overlay paused stops game time, and the gesture must still close it.
    _elapsedTimeSinceFirstTouch += engine::Time::unscaledDeltaTime();
    if (_elapsedTimeSinceFirstTouch > TIME_TO_SHOW_DEBUG_UI) {
        ToggleUI();
        // Fingers still down go on counting from this value, so the next toggle comes after the
        // difference between the two constants rather than after a full hold.
        _elapsedTimeSinceFirstTouch = HELD_TIME_AFTER_TOGGLE;
    }
}

void DebugUIManager::RefreshUITexts()
{
    // With no call set, a default NetworkStatus is read instead. A room wins over a lobby when
    // both are set.
    const NetworkStatus network = neighbours.networkStatus ? neighbours.networkStatus() : NetworkStatus{};
    std::vector<std::string> lines;
    if (network.inRoom) {
        lines.push_back(fmt::format("Network Room: {0}", network.room));
        if (network.isMasterClient) lines.emplace_back("Master Client");
    } else if (network.inLobby) {
        lines.push_back(fmt::format("Network Lobby : {0}", network.lobby));
    } else {
        lines.emplace_back("Not Connected To Network");
    }
    if (network.inRoom || network.inLobby) {
        lines.push_back(fmt::format("Ping: {0}", network.pingMs));
        lines.push_back(fmt::format("Region: {0}", network.region));
    }
    lines.push_back(fmt::format("Environment: {0}", GameConstants::ENVIRONMENT));
    NetworkDebugText->text = fmt::format("{}", fmt::join(lines, "\n"));
}

void DebugUIManager::CloseIfShown()
{
    // Closing goes through ToggleUI so that the pause is lifted with the panel; the test keeps a
    // hidden overlay from opening.
    if (_showUI) ToggleUI();
}

// The parameters are taken by value because the coroutine outlives the call; a reference to the
// caller's temporary would be dead after the wait.
engine::Routine DebugUIManager::WaitThan(float waitTime, std::function<void()> callback)
{
    co_await engine::WaitForSeconds(waitTime);
    if (callback) callback();
}

void DebugUIManager::SendLogs()
{
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    const std::string playerId = preferences ? preferences->Prefs.Settings.PlayFabId.value_or("") : std::string();
    const std::string name = preferences ? preferences->Prefs.Settings.PlayerName : std::string();
    ApplicationManager* application = ApplicationManager::Instance();
    KVD::Log::Requests::LogsServiceSubmissionRequest request;
    request.projectCode = "ZV2";
    request.playerId = playerId.empty() ? "Not Logged In" : playerId;
    request.playerDisplayName = name.empty() ? "Name Not Set" : name;
    request.subject = fmt::format("ZV2: [{0}] - [{1}]", application ? application->AppVersion() : std::string(),
                                  application ? application->DeviceName() : std::string());
    // Numbered arguments let {0}, the line break, be used many times: each heading stands on its
    // own line with its value below.
    request.body = fmt::format("Name:{0}{1}{0}{0}Contact Email:{0}{2}{0}{0}Comment:{0}'{3}'", "\n", "None", "None", "None");
    if (neighbours.sendLogs) neighbours.sendLogs(request);
    SendLogsButton->interactable = false;
    // The lambda holds its own reference to the button and tests it, as the button may be gone
    // when the cooldown ends.
    StartCoroutine(WaitThan(SEND_LOGS_COOLDOWN, [button = SendLogsButton] {
        if (button) button->interactable = true;
    }));
}

void DebugUIManager::OnAddMpRankButtonClicked()
{
    if (neighbours.addLeaderboardRankXP) neighbours.addLeaderboardRankXP(MP_RANK_POINTS_ADDED);
    CloseIfShown();
}

void DebugUIManager::SetToAutoPilotButtonClicked()
{
    const ApplicationManager* application = ApplicationManager::Instance();
    const bool carExists = application && application->neighbours.playerCarExists && application->neighbours.playerCarExists();
    // Leaving before the flip keeps _isAutoPilot from changing while there is no car to apply it
    // to; the overlay stays open.
    if (!carExists) return;
    _isAutoPilot = !_isAutoPilot;
    if (neighbours.setAutoPilot) neighbours.setAutoPilot(_isAutoPilot);
    CloseIfShown();
}

void DebugUIManager::ShowStoreRatingButton()
{
    if (auto* review = engine::FindObjectOfType<StoreRatingPrompt>()) review->ShowRateApp(true);
}

void DebugUIManager::OnDeletePlayerDataButtonClick()
{
    if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) statistics->DeleteStatistics();
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) preferences->DeletePlayerSettingsFile();
    CloseIfShown();
}

void DebugUIManager::OnForceNoInternetButtonClick()
{
    if (neighbours.forceNoInternet) neighbours.forceNoInternet();
}

void DebugUIManager::OnShowEndOfCareerClicked()
{
    // Closing first lifts a pause set by the overlay, and the career moves on before the screen is
    // asked for, so the screen opens after the advance.
    CloseIfShown();
    if (neighbours.advanceCareer) neighbours.advanceCareer();
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::EndOfCareerCup);
}

void DebugUIManager::OnPlayerPrefsLoad()
{
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) preferences->LoadPlayerPrefs();
}

void DebugUIManager::OnPlayerPrefsSave()
{
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) preferences->SavePlayerPrefChanges();
}

void DebugUIManager::OnPlayerStatsLoad()
{
    if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) statistics->LoadPlayerStatistics();
}

// Like the other load and save actions this leaves the overlay open, so several can be pressed in
// a row.
void DebugUIManager::OnPlayerStatsSave()
{
    if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) statistics->SavePlayerStatsChanges();
}
