#pragma once

// The game's boot scene with the multiplayer manager and its screens, signed in to a real
// zorvex-relay, and other players beside it as plain relay clients.

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/SerializationHelpers.h"
#include "online/MultiPlayerLobbyUI.h"
#include "online/MultiPlayerWaitingRoomUI.h"
#include "online/MultiplayerBoot.h"
#include "online/PhotonManager.h"
#include "platform/ui/TestDriver.h"
#include "shell/ApplicationManager.h"
#include "shell/BootScene.h"
#include "shell/UIManager.h"
#include "tests/net/RelayTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

class MultiplayerTest : public ::testing::Test {
protected:
    using Peer = RelayPeers::Peer;
    using Screen = UIManager::UIScreen;

    engine::TestWorld world{30};
    RelayProcess relay;
    RelayPeers peers{relay};
    std::vector<std::string> events; // the analytics events sent
    std::vector<std::string> log;
    int rankPointsTaken = 0;
    bool playerCar = false;
    bool rankedRace = false;

    // What a test adds to the game's boot scene: screens of the folders above the shell, and
    // links run once the multiplayer manager exists.
    ScreenBuilders screenBuilders;
    std::function<void()> linkGame;

    void SetUp() override { Boot(); }
    void TearDown() override { engine::Log::SetHandler({}); }

    // The boot scene on the test's data folder (again after a reset: a new start of the game).
    void Boot()
    {
        engine::Log::SetHandler([this](engine::LogType, const std::string& message) { log.push_back(message); });
        RegisterShellScenes(
            ZORVEX_ASSETS_DIR, true, {},
            [this](BootSceneParts& parts) {
                online::AddMultiplayer(parts, LoopbackRelay(relay.port()));
                if (linkGame) linkGame();
            },
            {}, screenBuilders);
        for (const auto& track : zorvex::EnumMembers<GameConstants::Tracks>()) {
            engine::SceneManager::RegisterScene(std::string(track.name), [](engine::Scene&) { engine::GameObject::Create("TrackStandIn"); });
        }
        engine::SceneManager::LoadScene("Bootstrap");
        world.RunFrame();
        if (screens().IsInFTUE()) {
            engine::Destroy(screens().FtueUiInstance()->gameObject());
            world.RunFrame();
        }
        app().neighbours.hasInternet = [] { return true; };
        app().neighbours.playerCarExists = [this] { return playerCar; };
        photon().neighbours.sendCustomEvent = [this](std::string_view name, const nlohmann::json&) { events.emplace_back(name); };
        photon().neighbours.addLeaderboardRankXP = [this](int delta) { rankPointsTaken -= delta; };
        photon().neighbours.isCurrentRaceMpRanked = [this] { return rankedRace; };
        prefs().Prefs.Settings.PlayerName = "Jo Racer";
    }

    // The game signs in (as the backend account would after a login) and reaches the lobby.
    void SignIn(int account = 1)
    {
        photon().ConnectToPhoton(AccountId(account), relay.Token(AccountId(account)));
        ASSERT_TRUE(RelayPeers::PumpUntil([this] { return photon().Client().InLobby(); }));
    }

    ApplicationManager& app() { return *ApplicationManager::Instance(); }
    UIManager& screens() { return *UIManager::Instance(); }
    PlayerPreferencesManager& prefs() { return *PlayerPreferencesManager::Instance(); }
    PhotonManager& photon() { return *PhotonManager::Instance(); }
    MultiPlayerLobbyUI& lobby() { return *MultiPlayerLobbyUI::Current(); }
    MultiPlayerWaitingRoomUI& waitingRoom() { return *MultiPlayerWaitingRoomUI::Current(); }

    static bool PumpUntil(const std::function<bool()>& condition) { return RelayPeers::PumpUntil(condition); }
    // Pumps until the game's room holds the player with the property's value (another
    // player's change reaches the game whenever the relay passes it on, not at a set frame).
    bool AwaitPlayerProperty(std::int32_t actor, const std::string& key, const net::Value& value)
    {
        return PumpUntil([&] {
            const net::Room* room = photon().CurrentRoom();
            const net::Player* player = room ? room->FindPlayer(actor) : nullptr;
            if (!player) return false;
            const auto found = player->customProperties.find(key);
            return found != player->customProperties.end() && found->second == value;
        });
    }
    // Runs the game for the seconds of game time (the screens refresh once a second).
    void RunFor(float seconds) { world.RunFrames(static_cast<int>(seconds * 30.0f) + 1); }
    bool Logged(const std::string& text) const { return std::find(log.begin(), log.end(), text) != log.end(); }
    bool Sent(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    // A room of this game's kind made by another player.
    static net::RoomOptions RaceRoom(GameConstants::Tracks track, GameConstants::CarTypes car, const std::string& name,
                                     std::uint8_t maxPlayers = 20, KVDRaceRoom::State state = KVDRaceRoom::State::WaitingRoom,
                                     bool isPrivate = false)
    {
        net::RoomOptions options;
        options.maxPlayers = maxPlayers;
        options.properties = {{"S", static_cast<std::int32_t>(state)},     {"N", name},
                              {"T", static_cast<std::int32_t>(track)},     {"C", static_cast<std::int32_t>(car)},
                              {"P", std::string(isPrivate ? "*" : "")},    {"DT", 0},
                              {"L", 10}};
        options.lobbyKeys = {"S", "N", "T", "DT", "C", "P", "L"};
        options.masterOnlyCalls = {"StartRace_RPC"};
        return options;
    }
    // Another player's room, listed in the game's lobby once this returns.
    Peer& HostRoom(int account, const std::string& id, const net::RoomOptions& options, const std::string& password = {})
    {
        Peer& host = peers.Connect(account);
        EXPECT_TRUE(host->CreateRoom(id, options, password));
        EXPECT_TRUE(RelayPeers::Await(host, "JoinedRoom"));
        EXPECT_TRUE(PumpUntil([&] {
            for (const KVDRaceRoom& room : photon().GetRooms()) {
                if (room.ID == id) return true;
            }
            return false;
        }));
        return host;
    }
    // The game in another player's ZVM room, the host's calls of the manager's view recorded.
    Peer& JoinHostedZvmRoom(RecordingView& hostView)
    {
        Peer& host = HostRoom(2, "ZVM,SuperLateModel,1",
                              RaceRoom(GameConstants::Tracks::ZVM, GameConstants::CarTypes::SuperLateModel, "Go"));
        host->RegisterView(PhotonManager::PHOTON_VIEW_ID, hostView);
        photon().JoinRoom(photon().GetRooms()[0]);
        EXPECT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
        return host;
    }
};

} // namespace testing_support
