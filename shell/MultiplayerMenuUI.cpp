/*
 * Runs the multiplayer menu. Enabling it attaches the click handlers and stores each button with
 * its listener id, so that disabling can remove exactly those. A click records its button as the
 * first selection, asks the UI manager for the lobby or the race setup screen, and plays the click
 * sound.
 */
#include "shell/MultiplayerMenuUI.h"

#include "shell/AudioManager.h"
#include "shell/UIManager.h"

namespace {
void Click()
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::click);
}
} // namespace

void MultiplayerMenuUI::Show(bool state)
{
    if (state == IsShowing()) return;
    SetIsShowing(state);
    // The first visit opens the multiplayer introduction popup.
    if (state) {
        if (UIManager* screens = UIManager::Instance()) screens->ShowFTUEPopup();
    }
    if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(state);
}

void MultiplayerMenuUI::OnEnable()
{
    if (JoinGameButton) _listeners.emplace_back(JoinGameButton, JoinGameButton->onClick.Add([this] { OnJoinGameButtonClicked(); }));
    if (CreateNewGameButton) {
        _listeners.emplace_back(CreateNewGameButton, CreateNewGameButton->onClick.Add([this] { OnCreateNewGameButtonClicked(); }));
    }
}

void MultiplayerMenuUI::OnDisable()
{
    for (auto& [button, id] : _listeners) {
        // A button may already be destroyed by now, so its reference is tested first.
        if (button) button->onClick.Remove(id);
    }
    _listeners.clear();
}

void MultiplayerMenuUI::OnJoinGameButtonClicked()
{
    FirstSelectedGo = JoinGameButton ? &JoinGameButton->gameObject() : nullptr;
    UIManager::Instance()->ShowUI(UIManager::UIScreen::MultiPlayerLobby);
    Click();
}

void MultiplayerMenuUI::OnCreateNewGameButtonClicked()
{
    FirstSelectedGo = CreateNewGameButton ? &CreateNewGameButton->gameObject() : nullptr;
    // Set before ShowUI, so the setup screen is already in multiplayer mode when it opens.
    UIManager::Instance()->RaceSetupUIInstance->CurrentUIMode = RaceSetupScreen::RaceSetupUIMode::Multiplayer;
    UIManager::Instance()->ShowUI(UIManager::UIScreen::RaceSetup);
    Click();
}
