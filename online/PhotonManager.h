#pragma once

// The one multiplayer manager of the game: its connection to the relay, the lobby's rooms as
// KVDRaceRoom records, creating, joining and leaving rooms, the room and player properties every
// client reads and writes, the reactions to the service's callbacks, the start of a race flow,
// and the rank point owed for leaving a ranked race by pausing or quitting.

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "online/KVDRaceRoom.h"
#include "platform/engine/Engine.h"
#include "platform/net/NetworkView.h"
#include "shell/screens/RaceScreens.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PhotonManager : public KVDPunSingleton<PhotonManager> {
public:
    // ---- property keys ----
    static constexpr std::string_view NAME_KEY = "N";
    static constexpr std::string_view TRACK_KEY = "T";
    static constexpr std::string_view CAR_KEY = "C";
    static constexpr std::string_view DAYTIME_KEY = "DT";
    static constexpr std::string_view LAPS_KEY = "L";
    static constexpr std::string_view PASSWORD_KEY = "P";
    static constexpr std::string_view STATUS_KEY = "S";
    static constexpr std::string_view SKIN_KEY = "SK";
    static constexpr std::string_view PING_KEY = "PNG";
    static constexpr std::string_view DRIVER_KEY = "D";
    static constexpr std::string_view PLAYFAB_ID = "PID";
    static constexpr std::string_view READY_CHECK_KEY = "RC";
    static constexpr std::string_view GRID_POSITION_KEY = "GP";
    static constexpr std::string_view LOADING_READY_KEY = "LR";
    static constexpr std::string_view TOTAL_RACE_TIME_KEY = "TRT";
    static constexpr std::string_view FASTEST_LAP_TIME_KEY = "FLT";
    static constexpr std::string_view MULTIPLAYER_XP_KEY = "MPXP";
    static constexpr std::string_view WANTS_TO_RESTART_KEY = "WTR";
    static constexpr std::string_view ROOM_NAME_FORMAT = "{0},{1},{2}";
    static constexpr char ROOM_NAME_SEPARATOR = ',';
    static constexpr float TIME_TO_REFRESH_TIMER = 1.0f;
    static constexpr int NUMBER_OF_CHARACTERS_FOR_PASSWORD = 4;
    // What "P" holds for a private room in the lobby: the password itself stays with the relay.
    static constexpr std::string_view PRIVATE_ROOM_MARKER = "*";

    // ---- remote calls (the race flow) ----
    static constexpr std::string_view START_RACE_RPC = "StartRace_RPC";
    static constexpr std::string_view SPAWN_CAR_RPC = "SpawnCar_RPC";
    static constexpr std::string_view TAVRO_START_RACE_RPC = "TavroStartRace_RPC";
    static constexpr std::string_view END_OF_GAME_MESSAGE_RPC = "EndOfGameMessage_RPC";
    static constexpr std::string_view BROADCAST_END_OF_GAME_MESSAGE_RESULT_RPC = "BroadcastEndOfGameMessageResult_RPC";
    static constexpr std::string_view RESTART_GAME_FLOW_TRIGGER_RPC = "RestartGameFlowTrigger_RPC";
    // The manager's networked view: the same id on every client.
    static constexpr std::int32_t PHOTON_VIEW_ID = 1;

    // The application version the service separates players by: "{0}_{1}" of the environment
    // and the multiplayer version ("Live_7").
    static std::string AppVersion();

    using Player = net::Player;
    // An analytics event's parameters: a JSON object.
    using EventParameters = nlohmann::json;

    // What the manager needs of the backend account, analytics, the leaderboards and the race
    // scene. Unset entries read as "none" and do nothing.
    struct Neighbours {
        std::function<void(std::string_view name, const EventParameters& parameters)> sendCustomEvent; // AnalyticsManager
        std::function<void(int delta)> addLeaderboardRankXP;     // LeaderboardManager.AddLeaderboardRankXP
        std::function<bool()> isCurrentRaceMpRanked;             // PlayerAPI.IsCurrentRaceMpRanked
    };

    // ---- static events ----
    static engine::Event<>& OnJoinedLobbyEvent();
    static engine::Event<const KVDRaceRoom&>& OnJoinedRoomEvent();
    static engine::Event<const Player&>& OnOtherPlayerLeftEvent();
    static engine::Event<const Player&>& OnOtherPlayerJoinedEvent();

    // ---- fields ----
    // Where the relay is (the embedded one, or the --relay address); set before the first login.
    net::RelayClient::Settings RelaySettings;
    Neighbours neighbours;
    float RemainingTimeToStartMPRace = 0.0f;
    float RemainingTimeToRestart = 0.0f;
    std::optional<KVDRaceRoom> CurrentRaceRoom;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // An analytics event through AnalyticsManager (the multiplayer screens send theirs here too).
    void SendCustomEvent(std::string_view name, const EventParameters& parameters = EventParameters::object()) const;
    // "PrivateRace" or "PublicRace".
    static std::string PublicOrPrivate(const KVDRaceRoom& room) { return room.IsPrivate() ? "PrivateRace" : "PublicRace"; }

    // ---- connection ----
    // After every successful backend login, with the account and the multiplayer token it was given.
    void ConnectToPhoton(const std::string& account, const std::string& token);
    void DisconnectFromPhoton();
    net::RelayClient& Client();
    bool IsConnectedAndReady() const { return _client && _client->IsConnectedAndReady(); }
    bool IsConnected() const { return _client && _client->IsConnected(); }
    // The service's counts for the home screen's status line.
    net::LobbyStats OnlineCounts() const;

    // ---- rooms ----
    void CreateRoom(const std::string& name, const std::string& password, GameConstants::Tracks track,
                    GameConstants::CarTypes car, GameConstants::DayNight time, std::int32_t laps, std::uint8_t maxPlayers);
    // password: what the player entered for a private room (the relay checks it).
    void JoinRoom(const KVDRaceRoom& room, const std::string& password = {});
    std::vector<KVDRaceRoom> GetRooms() const;
    KVDRaceRoom GetCurrentRaceRoom();
    void LeaveNetworkRoom();
    bool InRoom() const { return _client && _client->InRoom(); }
    bool InLobby() const { return _client && _client->InLobby(); }
    bool IsMasterClient() const { return _client && _client->IsMasterClient(); }
    const net::Room* CurrentRoom() const { return _client ? _client->CurrentRoom() : nullptr; }
    const Player* LocalPlayer() const { return _client ? _client->LocalPlayer() : nullptr; }
    std::string GetNextRoomName(GameConstants::Tracks track, GameConstants::CarTypes car) const;

    // ---- properties ----
    void SetupDefaultProperties();
    std::string GenerateRandomPassword() const;
    std::string DefaultMultiplayerRaceName() const;
    static std::int32_t GetPlayerXP(const Player& player);
    static bool HasVotedToRestart(const Player& player);
    // The room member as the results screen reads it.
    static RoomParticipant Participant(const Player& player);
    std::int32_t GetCurrentPing() const;
    bool IsPlayerOnline(const std::string& driverName) const;
    engine::Routine WaitThan(float time, std::function<void()> callback);
    void SetTotalRaceTime(float totalRaceTime);
    void SetFastestLapTime(float fastestLapTime);
    void SetLocalPlayerProperties(const net::Properties& changes);
    // The password of the room this client created, while it is in it (the host shows it).
    const std::string& OwnRoomPassword() const { return _ownRoomPassword; }

    // ---- the race flow's start ----
    std::vector<std::int32_t> ShuffleGridPositions();
    // The Fisher-Yates shuffle of a grid order, drawing j in i <= j < n with nextRandom(i, n).
    static void Shuffle(std::vector<std::int32_t>& order, const std::function<int(int, int)>& nextRandom);
    // The most players a room holds, and so the longest grid order or finish list a peer may send.
    static constexpr std::size_t MAX_PLAYERS_IN_ROOM = 20;
    void SendStartRaceRPC(const std::vector<std::int32_t>& gridPositions);
    void StartRace_RPC(std::span<const std::uint8_t> data);
    void StartRaceFlow(const std::vector<std::int32_t>& gridPositions);
    bool HasStartedRaceFlow() const { return _hasStartedRaceFlow; }

    // ---- the cars of a race ----
    // What the race scene does with the local car (unset: nothing).
    struct RaceCarLinks {
        std::function<void(engine::GameObject& car)> localCarCreated; // TavroManagerKVDAssistant.OnCarCreated(car, true)
    };
    RaceCarLinks raceCarLinks;
    // The master client's loading screen: every client spawns its own car (all via the relay).
    void SendSpawnCarRPC();
    void SpawnCar_RPC();
    // The local player's networked car at its grid slot, inactive until the start.
    void SpawnMyCar();
    // The master client's loading screen: every client starts its race (all via the relay).
    void SendTavroStartRaceRPC();
    void TavroStartRace_RPC();
    bool HasFailedJoiningRace() const { return _hasFailedJoiningRace; }
    // The local player's networked car of this race, while it exists.
    engine::GameObject* LocalCar() const { return _localCar.get(); }
    // Destroys the local car on every client (a restart); false when there is none.
    bool DestroyLocalCar();

    // ---- the finish order ----
    // The local player has finished: the master client lists it (all via the relay, so every
    // client learns the finishers in one order).
    void SendEndOfGameMessageRPC();
    // Master client only: the sender becomes the next finisher, once, and only with a total time.
    void EndOfGameMessage_RPC(const net::RpcInfo& info);
    // The master's list replaces this client's (a list that does not fit is ignored).
    void BroadcastEndOfGameMessageResult_RPC(std::span<const std::uint8_t> data);
    const std::vector<std::int32_t>& PlayerIdsFinishedRace() const { return _playerIdsFinishedRace; }

    // ---- the restart vote ----
    static constexpr float RESTART_COUNTDOWN_SECONDS = 60.0f;
    // The local player wants to race again (its finish times are cleared with the vote).
    void AddVoteToRestart();
    // Every client counts down once all have finished; only the master client's end restarts.
    void StartRestartTimer();
    // The countdown ends at its next tick.
    void CancelRestart();
    bool IsRestartTimerRunning() const { return _restartMPRaceTimerCoroutineHandle.IsRunning(); }
    // The master's restart with a new grid; with no data (the results screen alone in the room)
    // or fewer than two players left it ends the session instead.
    void RestartGameFlowTrigger_RPC(std::span<const std::uint8_t> data = {});
    void StopRestartMPRaceTimer();
    // A list of players from a peer, when its count matches its length and it fits a room.
    static std::optional<std::vector<std::int32_t>> PlayerList(std::span<const std::uint8_t> data);

    // ---- rank points ----
    // After every backend login: takes the point a ranked race left by the background owes.
    void RemoveRankPointsCheck();

    // ---- the service's callbacks ----
    void OnConnected() override;
    void OnLeftRoom() override;
    void OnMasterClientSwitched(const Player& newMaster) override;
    void OnCreateRoomFailed(net::Code code, const std::string& message) override;
    void OnJoinRoomFailed(net::Code code, const std::string& message) override;
    void OnCreatedRoom() override;
    void OnJoinedLobby() override;
    void OnDisconnected(net::DisconnectCause cause) override;
    void OnJoinedRoom() override;
    void OnPlayerEnteredRoom(const Player& player) override;
    void OnPlayerLeftRoom(const Player& player) override;
    void OnConnectedToMaster() override;
    void OnRoomPropertiesUpdate(const net::Properties& changed) override;
    void OnPlayerPropertiesUpdate(const Player& player, const net::Properties& changed) override;

private:
    engine::Routine ConnectionRoutine();
    engine::Routine WaitForDataThenRemoveRankPoint();
    void StartConnectionRoutine();
    engine::Routine RestartMPRaceTimer();
    void NotEnoughPlayersToRestart();
    // How often each other player's car state arrived (logged at the own finish).
    void LogRemoteCarStates() const;
    std::optional<KVDRaceRoom> ToRaceRoom(const std::string& id, const net::Properties& properties, int players,
                                          int maxPlayers) const;
    void RefreshWaitingRoomRaceName() const;
    void AddRaceCarRpcs();
    void FailJoiningRace();

    std::vector<std::int32_t> _playerIdsFinishedRace;
    bool _hasFailedJoiningRace = false;
    bool _shouldRetryReconnectToPhoton = true;
    engine::Coroutine _startMPRaceTimerCoroutineHandle;
    engine::Coroutine _restartMPRaceTimerCoroutineHandle;
    std::optional<engine::Coroutine> _waitForDataThenRemoveRankPointCoroutineHandle;
    std::string _getPhotonAuthenticationTokenResult;
    std::string _account;
    bool _hasStartedRaceFlow = false;

    engine::Coroutine _connectionRoutine;
    std::unique_ptr<net::RelayClient> _client;
    std::unique_ptr<net::NetworkObjects> _networkObjects;
    engine::Ref<net::NetworkView> _photonView;
    std::string _ownRoomPassword;
    std::string _pendingRoomPassword;
    bool _leaveWhenJoined = false;
    engine::Ref<engine::GameObject> _localCar;
};
