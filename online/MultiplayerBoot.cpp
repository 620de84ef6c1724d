/*
 * Plugs online play into an already built shell. AddMultiplayer creates the connection manager,
 * puts the real lobby and waiting room in the place of the shell's screens, and hands callbacks to
 * the debug overlay, the controller input and the application. The callbacks look up the manager
 * or screen at each call and do nothing or return defaults when it is absent. UIManager and the
 * input manager must exist beforehand, or their steps are skipped.
 */
#include "online/MultiplayerBoot.h"

#include "online/MultiPlayerLobbyUI.h"
#include "online/MultiPlayerWaitingRoomUI.h"
#include "online/OnlineScreenBuilders.h"
#include "online/PhotonManager.h"
#include "shell/ApplicationManager.h"
#include "shell/BootScene.h"
#include "shell/CF2KVDManager.h"
#include "shell/DebugUIManager.h"
#include "shell/ShellCalls.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

namespace online {

namespace {

// The screen in the place of the one registered under `id` before it (the shell's stand-in).
template <typename T>
void Replace(UIManager& screens, UIManager::UIScreen id, engine::Ref<::UIScreen> standIn, T& screen)
{
    // Takes over the old screen's position among its siblings, so the new one does not end up last
    // in the canvas order.
    if (standIn) screen.transform().SetSiblingIndex(standIn->transform().GetSiblingIndex());
    // The lambda calls T's own Show and holds only a reference, so the screen must live as long as
    // its registration.
    screens.RegisterScreen(id, screen, [&screen](bool state) { screen.Show(state); });
}

// The overlay's read-out of the connection: the room as "'name' visible,open 3/20 players".
DebugUIManager::NetworkStatus NetworkStatus()
{
    DebugUIManager::NetworkStatus status;
    const PhotonManager* manager = PhotonManager::Instance();
    // With no manager the overlay gets the default status.
    if (!manager) return status;
    // CurrentRoom is asked only when InRoom holds, and a null room then still counts as not being
    // in one. The lobby, ping and address below are filled in either way.
    if (const net::Room* room = manager->InRoom() ? manager->CurrentRoom() : nullptr) {
        status.inRoom = true;
        status.room = fmt::format("'{0}' {1},{2} {3}/{4} players", room->name, room->isVisible ? "visible" : "hidden",
                                  room->isOpen ? "open" : "closed", room->PlayerCount(), room->maxPlayers);
        status.isMasterClient = manager->IsMasterClient();
    }
    status.inLobby = manager->InLobby();
    // One lobby per relay; the relay's address stands for the service's region.
    status.lobby = "Default";
    status.pingMs = manager->GetCurrentPing();
    status.region = fmt::format("{0}:{1}", manager->RelaySettings.host, manager->RelaySettings.port);
    return status;
}

// The controller's buttons on the two screens (the input manager's dispatch calls them).
void LinkControllerCalls(ControllerScreenCalls& calls)
{
    using Element = ControllerScreenCalls::LobbyPasswordElement;
    // Wraps an action on the lobby as a call without arguments. The screen is looked up when the
    // button is pressed, so a missing lobby makes the call do nothing; act is copied because the
    // returned lambda outlives this one.
    const auto lobby = [](auto act) {
        return [act] {
            if (MultiPlayerLobbyUI* screen = MultiPlayerLobbyUI::Current()) act(*screen);
        };
    };
    calls.lobbyPasswordPopupOpen = [] {
        const MultiPlayerLobbyUI* screen = MultiPlayerLobbyUI::Current();
        // Asks for the state in the hierarchy, so a popup left active under a hidden parent counts
        // as closed.
        return screen && screen->PasswordPopupBg && screen->PasswordPopupBg->activeInHierarchy();
    };
    calls.lobbyPasswordFocus = [] {
        const MultiPlayerLobbyUI* screen = MultiPlayerLobbyUI::Current();
        const engine::GameObject* focused = shell::SelectedObject();
        if (!screen || !focused) return Element::Other;
        // Compares the addresses of game objects, not names; a widget that is not set never
        // matches.
        const auto is = [focused](const auto& widget) { return widget && &widget->gameObject() == focused; };
        if (is(screen->PasswordField)) return Element::Field;
        if (is(screen->CancelButton)) return Element::Cancel;
        if (is(screen->ConfirmPasswordButton)) return Element::Confirm;
        return Element::Other;
    };
    calls.lobbyOpenPasswordKeyboard = lobby([](MultiPlayerLobbyUI& screen) { screen.OpenKeyboard(); });
    // Goes through the Cancel button's handler, so controller and pointer close the popup the same
    // way.
    calls.lobbyClosePasswordPopup = lobby([](MultiPlayerLobbyUI& screen) { screen.OnCancelButtonClicked(); });
    calls.lobbyConfirmPassword = lobby([](MultiPlayerLobbyUI& screen) { screen.OnConfirmPasswordButtonClicked(); });
    calls.lobbyFocusPasswordCancel = lobby([](MultiPlayerLobbyUI& screen) {
        if (screen.CancelButton) OnlineScreens::Focus(&screen.CancelButton->gameObject(), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
    });
    calls.lobbyJoinRandomRoom = lobby([](MultiPlayerLobbyUI& screen) { screen.OnJoinRandomGameButtonClicked(); });
    calls.lobbyJoinSelectedRoom = lobby([](MultiPlayerLobbyUI& screen) { screen.OnJoinGameButtonClicked(); });
    // Written out in full because the helper above passes no value on, and scrolling needs the
    // amount.
    calls.scrollLobby = [](float value) {
        if (MultiPlayerLobbyUI* screen = MultiPlayerLobbyUI::Current()) screen->UpdateScroll(value);
    };
    calls.scrollWaitingRoom = [](float value) {
        if (MultiPlayerWaitingRoomUI* screen = MultiPlayerWaitingRoomUI::Current()) screen->UpdateScroll(value);
    };
}

} // namespace

// Builds the manager under the boot scene's managers object and returns a reference to the
// component, which belongs to its game object and not to the caller.
PhotonManager& AddMultiplayer(BootSceneParts& parts, const net::RelayClient::Settings& relay)
{
    auto& photon = engine::GameObject::Create("PhotonManager", &parts.managers.transform()).AddComponent<PhotonManager>();
    // Assigned after AddComponent has returned, so code that runs while the component is being
    // added cannot yet rely on these settings.
    photon.RelaySettings = relay;

    UIManager* screens = UIManager::Instance();
    // Without the canvas the shell's own screens stay registered, but the manager and the
    // callbacks below are still set up.
    engine::Transform* canvas = screens ? screens->transform().Find("ScreensCanvas") : nullptr;
    if (canvas) {
        // Comes before the screens because their rows are instantiated later from a template path.
        OnlineScreens::RegisterRowTemplates();
        Replace(*screens, UIManager::UIScreen::MultiPlayerLobby, screens->MultiPlayerLobbyUIInstance,
                OnlineScreens::BuildLobbyScreen(canvas->gameObject()));
        Replace(*screens, UIManager::UIScreen::MultiPlayerWaitingRoom, screens->MultiPlayerWaitingRoomUIInstance,
                OnlineScreens::BuildWaitingRoomScreen(canvas->gameObject()));
    }

    parts.overlay.neighbours.networkStatus = NetworkStatus;
    if (CF2KVDManager* input = CF2KVDManager::Instance()) LinkControllerCalls(input->screenCalls);

    ApplicationManager::Neighbours& app = parts.application.neighbours;
    // Tests the instance first, so the application can ask at any time and gets false when there
    // is no manager.
    app.isInNetworkRoom = [] { return PhotonManager::Instance() && PhotonManager::Instance()->InRoom(); };
    app.leaveNetworkRoom = [] {
        if (PhotonManager* manager = PhotonManager::Instance()) manager->LeaveNetworkRoom();
    };
    app.onlineCounts = [] {
        const PhotonManager* manager = PhotonManager::Instance();
        if (!manager) return ApplicationManager::Neighbours::OnlineCounts{};
        const net::LobbyStats counts = manager->OnlineCounts();
        // The values are matched by position: ready flag, rooms, players in rooms, players outside
        // rooms. Reordering the struct's fields would mix up the counts.
        return ApplicationManager::Neighbours::OnlineCounts{manager->IsConnectedAndReady(), counts.rooms, counts.playersInRooms,
                                                            counts.playersNotInRooms};
    };
    return photon;
}

} // namespace online
