/*
 * Drives the main menu: a pressed button records itself as the selection, prepares the state for
 * its destination and asks the screen manager to show it. Listeners are attached on enable and
 * removed on disable. Separately, LateUpdate rebuilds the online status line at intervals from
 * counts supplied through the application manager. The screen manager has to exist before a button
 * is pressed, while the preferences, audio and application managers may be absent.
 */
#include "shell/HomeScreenUI.h"

#include "foundation/PlayerPreferencesManager.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

namespace {
UIManager& Screens() { return *UIManager::Instance(); }
void SetRaceMode(GameConstants::RaceType mode)
{
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) prefs->SetRaceMode(mode);
}
void Click()
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::click);
}
} // namespace

void HomeScreenUI::Awake()
{
    if (MPLoadingWheelGo) MPLoadingWheelGo->SetActive(false);
    if (LeaderboardLoadingWheelGo) LeaderboardLoadingWheelGo->SetActive(false);
}

void HomeScreenUI::OnEnable()
{
    // Skips unset buttons. The id is kept beside its button because OnDisable needs it to remove
    // the listener.
    auto attach = [this](const engine::Ref<ui::Button>& button, void (HomeScreenUI::*handler)()) {
        if (!button) return;
        _listeners.emplace_back(button, button->onClick.Add([this, handler] { (this->*handler)(); }));
    };
    attach(HotLapButton, &HomeScreenUI::OnHotLapButtonClicked);
    attach(SingleRaceButton, &HomeScreenUI::OnSingleRaceButtonClicked);
    attach(MultiplayerButton, &HomeScreenUI::OnMultiplayerButtonClicked);
    attach(CareerButton, &HomeScreenUI::OnCareerButtonClicked);
    attach(GarageButton, &HomeScreenUI::OnGarageButtonClicked);
    attach(ControlsButton, &HomeScreenUI::OnControlsButtonClicked);
    attach(LeaderboardButton, &HomeScreenUI::OnLeaderboardButtonClicked);
    attach(SettingsButton, &HomeScreenUI::OnSettingsButtonClicked);
}

void HomeScreenUI::OnDisable()
{
    for (auto& [button, id] : _listeners) {
        if (button) button->onClick.Remove(id);
    }
    // OnEnable appends to this list, so ids left in it would be removed a second time at the next
    // disable.
    _listeners.clear();
}

void HomeScreenUI::Pressed(const engine::Ref<ui::Button>& button)
{
    // An unset button clears the selection instead of keeping the previous one.
    FirstSelectedGo = button ? &button->gameObject() : nullptr;
}

void HomeScreenUI::OnHotLapButtonClicked()
{
    Pressed(HotLapButton);
    SetRaceMode(GameConstants::RaceType::HotLaps);
    // Both modes are set before ShowUI, so they are in place when the screen opens. Track
    // selection is set here too, because the leaderboard button may have left it in Leaderboards
    // mode.
    Screens().RaceSetupUIInstance->CurrentUIMode = RaceSetupScreen::RaceSetupUIMode::HotLap;
    Screens().TrackSelectionUIInstance->SetCurrentUIMode(TrackSelectionScreen::TrackSelectionUIMode::RaceSetup);
    Screens().ShowUI(UIManager::UIScreen::RaceSetup);
    Click();
}

void HomeScreenUI::OnSingleRaceButtonClicked()
{
    Pressed(SingleRaceButton);
    SetRaceMode(GameConstants::RaceType::SinglePlayer);
    Screens().RaceSetupUIInstance->CurrentUIMode = RaceSetupScreen::RaceSetupUIMode::SingleRace;
    Screens().TrackSelectionUIInstance->SetCurrentUIMode(TrackSelectionScreen::TrackSelectionUIMode::RaceSetup);
    Screens().ShowUI(UIManager::UIScreen::RaceSetup);
    Click();
}

void HomeScreenUI::OnMultiplayerButtonClicked()
{
    Pressed(MultiplayerButton);
    SetRaceMode(GameConstants::RaceType::MultiPlayer);
    // Undoes a Leaderboards mode left by an earlier press, although the next screen is the
    // multiplayer menu.
    Screens().TrackSelectionUIInstance->SetCurrentUIMode(TrackSelectionScreen::TrackSelectionUIMode::RaceSetup);
    Screens().ShowUI(UIManager::UIScreen::MultiPlayerMenu);
    Click();
}

void HomeScreenUI::OnCareerButtonClicked()
{
    Pressed(CareerButton);
    SetRaceMode(GameConstants::RaceType::Career);
    Screens().ShowUI(UIManager::UIScreen::CareerScreen);
    Click();
}

void HomeScreenUI::OnGarageButtonClicked()
{
    Pressed(GarageButton);
    // Unlike the race buttons, this path leaves the stored race type untouched.
    Screens().CarSelectionUIInstance->CurrentUIMode = CarSelectionScreen::CarSelectionUIMode::Garage;
    Screens().ShowUI(UIManager::UIScreen::CarSelection);
    Click();
}

void HomeScreenUI::OnControlsButtonClicked()
{
    Pressed(ControlsButton);
    Screens().ShowUI(UIManager::UIScreen::ControlsScreen);
    Click();
}

void HomeScreenUI::OnLeaderboardButtonClicked()
{
    Pressed(LeaderboardButton);
    Screens().TrackSelectionUIInstance->SetCurrentUIMode(TrackSelectionScreen::TrackSelectionUIMode::Leaderboards);
    Screens().ShowUI(UIManager::UIScreen::TrackSelection);
    Click();
}

void HomeScreenUI::OnSettingsButtonClicked()
{
    Pressed(SettingsButton);
    Screens().ShowUI(UIManager::UIScreen::AppSettingsScreen);
    Click();
    ApplicationManager* app = ApplicationManager::Instance();
    // The screen has already opened by now, so a missing manager or callback costs only the event.
    if (app && app->neighbours.sendCustomEvent) app->neighbours.sendCustomEvent("AccessAppSettings");
}

void HomeScreenUI::LateUpdate()
{
    // Time counts only while the screen shows, so a hidden menu neither polls nor moves towards
    // its next refresh.
    if (!IsShowing()) return;
    _elapsedTimeSinceMPRefresh += engine::Time::deltaTime();
    if (_elapsedTimeSinceMPRefresh < TIME_BETWEEN_MP_REFRESH) return;
    // Cleared before the checks, so that each early return below leaves a blank line rather than
    // old counts.
    if (MPStatText) MPStatText->text.clear();
    _elapsedTimeSinceMPRefresh = 0.0f;
    ApplicationManager* app = ApplicationManager::Instance();
    if (!app || !app->neighbours.onlineCounts) return;
    ApplicationManager::Neighbours::OnlineCounts counts = app->neighbours.onlineCounts();
    // One player in a room and none outside make 1, and the line stays blank; one of each make 2,
    // and it is shown.
    int players = counts.playersInRooms + counts.playersNotInRooms;
    if (!counts.connected || players < 2 || !MPStatText) return;
    std::string races = LocalisationManager::Translate(counts.rooms == 1 ? "RaceKey" : "RacesKey");
    // The translation is itself the format string, hence the runtime format. With 3 players in 1
    // room it receives 3, 1 and the text for RaceKey.
    MPStatText->text = fmt::format(fmt::runtime(LocalisationManager::Translate("MPOnlinePlayersStat")), players, counts.rooms, races);
}
