#include "online/MultiplayerBoot.h"

#include "online/MultiPlayerLobbyUI.h"
#include "online/MultiPlayerWaitingRoomUI.h"
#include "online/OnlineScreenBuilders.h"
#include "online/PhotonManager.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

namespace online {

void AddMultiplayer(engine::GameObject& managers, const net::RelayClient::Settings& relay)
{
    auto& photon = engine::GameObject::Create("PhotonManager", &managers.transform()).AddComponent<PhotonManager>();
    photon.RelaySettings = relay;

    UIManager* screens = UIManager::Instance();
    engine::Transform* canvas = screens ? screens->transform().Find("ScreensCanvas") : nullptr;
    if (canvas) {
        OnlineScreens::RegisterRowTemplates();
        // Before the loading screen, which lies above every other screen.
        const int loadingIndex = screens->LoadingScreenUIInstance ? screens->LoadingScreenUIInstance->transform().GetSiblingIndex() : -1;
        auto& lobby = OnlineScreens::BuildLobbyScreen(canvas->gameObject());
        auto& waitingRoom = OnlineScreens::BuildWaitingRoomScreen(canvas->gameObject());
        if (loadingIndex >= 0) {
            lobby.transform().SetSiblingIndex(loadingIndex);
            waitingRoom.transform().SetSiblingIndex(loadingIndex + 1);
        }
        screens->RegisterScreen(UIManager::UIScreen::MultiPlayerLobby, lobby, [&lobby](bool state) { lobby.Show(state); });
        screens->RegisterScreen(UIManager::UIScreen::MultiPlayerWaitingRoom, waitingRoom,
                                [&waitingRoom](bool state) { waitingRoom.Show(state); });
    }

    ApplicationManager* application = ApplicationManager::Instance();
    if (!application) return;
    ApplicationManager::Neighbours& app = application->neighbours;
    app.isInNetworkRoom = [] { return PhotonManager::Instance() && PhotonManager::Instance()->InRoom(); };
    app.leaveNetworkRoom = [] {
        if (PhotonManager* manager = PhotonManager::Instance()) manager->LeaveNetworkRoom();
    };
    app.onlineCounts = [] {
        const PhotonManager* manager = PhotonManager::Instance();
        if (!manager) return ApplicationManager::Neighbours::OnlineCounts{};
        const net::LobbyStats counts = manager->OnlineCounts();
        return ApplicationManager::Neighbours::OnlineCounts{manager->IsConnectedAndReady(), counts.rooms, counts.playersInRooms,
                                                            counts.playersNotInRooms};
    };
    app.multiplayerConnectedAndReady = [] { return PhotonManager::Instance() && PhotonManager::Instance()->IsConnectedAndReady(); };
    app.defaultMultiplayerRaceName = [] {
        return PhotonManager::Instance() ? PhotonManager::Instance()->DefaultMultiplayerRaceName() : std::string();
    };
    app.generateRandomPassword = [] {
        return PhotonManager::Instance() ? PhotonManager::Instance()->GenerateRandomPassword() : std::string();
    };
    app.createMultiplayerRoom = [](const ApplicationManager::Neighbours::MultiplayerRoom& room) {
        if (PhotonManager* manager = PhotonManager::Instance()) {
            manager->CreateRoom(room.name, room.password, room.track, room.car, room.time, room.laps, room.maxPlayers);
        }
    };
}

} // namespace online
