#pragma once

// The lobby: the rooms the relay lists, refreshed every second; pick one and join it, join a
// random public one, enter a private room's password, or go and create a race.

#include "online/KVDRaceRoom.h"
#include "online/LobbyElementHandler.h"
#include "online/ScreenSupport.h"
#include "shell/UIScreen.h"

#include <optional>
#include <string>
#include <vector>

class MultiPlayerLobbyUI : public UIScreen {
public:
    static constexpr float TIME_TO_WAIT_BETWEEN_LOBBY_REFRESH = 1.0f;

    engine::Ref<engine::GameObject> LoadingWheelGo;
    engine::Ref<ui::Text> LobbyStatusText;
    engine::Ref<ui::Button> CreateRaceShortcutButton;
    // The row template's path.
    std::string LobbyElementPrefab;
    engine::Ref<engine::GameObject> LobbyContentHeader;
    engine::Ref<engine::Transform> LobbyContentParent;
    engine::Ref<ui::ScrollRect> LobbyElementsScrollView;
    engine::Ref<ui::Button> JoinRandomGameButton;
    engine::Ref<ui::Button> JoinGameButton;
    engine::Ref<engine::GameObject> PasswordPopupBg;
    engine::Ref<ui::Text> PasswordMessageText;
    engine::Ref<ui::InputField> PasswordField;
    engine::Ref<ui::Button> ClosePasswordPopupButton;
    engine::Ref<ui::Button> ConfirmPasswordButton;
    engine::Ref<ui::Button> CancelButton;
    engine::Ref<ui::Button> HelpButton;
    // Where the two statistics show.
    engine::Ref<ui::Text> OnlinePlayersText;
    engine::Ref<ui::Text> RacesInProgressText;

    std::optional<KVDRaceRoom> SelectedRaceRoom;
    const std::vector<engine::Ref<LobbyElementHandler>>& LobbyElements() const { return _lobbyElements; }

    // The lobby the screen manager shows (nullptr before the boot registered it).
    static MultiPlayerLobbyUI* Current();

    void Show(bool state);
    bool RefreshLobbyUI();
    void ShowPasswordPopup(bool show);
    void SetConnectingToLobbyText();
    void ShowEmptyLobby(bool state);
    engine::Transform* GetFirstAvailableRoom() const;

    void OnJoinGameButtonClicked();
    void OnJoinRandomGameButtonClicked();
    void OnConfirmPasswordButtonClicked();
    void OnClosePasswordPopupButtonClicked() { ShowPasswordPopup(false); }
    void OnCancelButtonClicked() { ShowPasswordPopup(false); }
    void OnCreateRaceShortcutButtonClicked();
    void OnHelpButtonClicked();
    // The relay refused the password of the room joined from the popup: the popup opens again.
    void OnPasswordRefused(bool tooManyAttempts);

    void UpdateScroll(float scrollDelta);
    void OpenKeyboard();
    void OnPasswordTextValueChanged_SWITCH(const std::string& newPassword);

    std::string OnlinePlayersStatistic() const;
    std::string RacesInProgressStatistic() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    engine::Routine JoinRandomRoom();

    float _elapsedTimeSinceLastLobbyRefresh = 0.0f;
    std::vector<engine::Ref<LobbyElementHandler>> _lobbyElements;
    std::optional<KVDRaceRoom> _passwordRoom;
    OnlineScreens::ButtonListeners _listeners;
};
