#pragma once

// The game's client of zorvex-relay: connection with custom authentication, the lobby's room
// list, rooms with typed properties, players with properties and nicknames, the master client,
// remote calls by name, networked objects and their state streams at a send rate, and the
// round-trip time.
//
// Everything runs on the main thread. The client services its connection in the frame loop:
// received messages are applied and their callbacks run in the BeginFrame phase; what was sent
// during a frame goes out in its Render phase, together with the state streams when a send tick
// is due. On the virtual clock the answers to a frame's operations are delivered exactly one
// frame later: the next BeginFrame waits (real time, bounded) for the relay's reply to a marker
// sent after them, so a headless run sees the same frames whatever the machine's speed.
//
// Like the service it stands in for, a write of the local player's or the room's properties
// changes the local copy at once; the callbacks come when the relay broadcasts the change.

#include "platform/engine/Engine.h"
#include "platform/net/EnetSupport.h"
#include "platform/net/Protocol.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

enum class ClientState { Disconnected, Connecting, Authenticating, ConnectedToMaster, JoiningLobby, InLobby, Joining, InRoom, Leaving };
enum class DisconnectCause { None, DisconnectByClient, CannotConnect, AuthenticationFailed, ServerTimeout, ServerDisconnect, KeepAliveExpired };
std::string_view StateName(ClientState state);
std::string_view CauseName(DisconnectCause cause);

struct Player {
    std::int32_t actorNumber = 0;
    std::string nickname;
    Properties customProperties;
    bool isLocal = false;
};

struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    Properties customProperties; // the lobby-listed ones
};

struct Room {
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties customProperties;
    std::int32_t masterClientActor = 0;
    std::vector<Player> players; // in joining order

    int PlayerCount() const { return static_cast<int>(players.size()); }
    const Player* FindPlayer(std::int32_t actor) const;
    Player* FindPlayer(std::int32_t actor);
};

struct RpcInfo {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
};

// The service's callbacks, in the order of the base behaviour's slots; override what you need.
class RelayCallbacks {
public:
    virtual ~RelayCallbacks() = default;
    virtual void OnConnected() {}
    virtual void OnLeftRoom() {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnCreateRoomFailed(Code /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(Code /*code*/, const std::string& /*message*/) {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedLobby() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnPlayerEnteredRoom(const Player& /*player*/) {}
    virtual void OnPlayerLeftRoom(const Player& /*player*/) {}
    virtual void OnConnectedToMaster() {}
    virtual void OnRoomPropertiesUpdate(const Properties& /*changed*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player& /*player*/, const Properties& /*changed*/) {}
    // An operation the relay refused (a property write, a call, an object); logged by the client.
    virtual void OnOperationRefused(Operation /*operation*/, Code /*code*/, const std::string& /*message*/) {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
};

// The receiving side of a networked view: its remote calls and its state stream.
class ViewEndpoint {
public:
    virtual ~ViewEndpoint() = default;
    virtual void OnRpc(const std::string& method, const RpcInfo& info, std::span<const std::uint8_t> payload) = 0;
    virtual void OnState(std::span<const std::uint8_t> data) = 0;
    // At a send tick, for a view the local player owns: the state to stream, or false for none.
    virtual bool WriteState(Bytes& data) = 0;
};

class RelayClient {
public:
    struct Settings {
        std::string host = "127.0.0.1";
        int port = 0;
        // How long a connection attempt may take, and how long the virtual clock waits for a reply.
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds replyWait{3000};
    };

    explicit RelayClient(Settings settings);
    ~RelayClient();
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    // ---- connection ----
    void SetAuthValues(std::string username, std::string token);
    // Connects and authenticates; OnConnected and OnConnectedToMaster, or OnDisconnected.
    bool ConnectUsingSettings(std::string appVersion);
    void Disconnect();
    ClientState State() const { return state_; }
    bool IsConnected() const { return state_ != ClientState::Disconnected && state_ != ClientState::Connecting; }
    bool IsConnectedAndReady() const;
    bool InLobby() const { return state_ == ClientState::InLobby; }
    bool InRoom() const { return state_ == ClientState::InRoom; }
    bool autoJoinLobby = true;
    // While the application is paused the connection is kept this long, then closed.
    void SetKeepAliveInBackground(float seconds) { keepAliveInBackground_ = seconds; }
    // The round-trip time to the relay in milliseconds.
    int GetPing() const;
    const Settings& settings() const { return settings_; }
    std::string ServerAddress() const;

    // ---- lobby ----
    const std::vector<RoomInfo>& RoomList() const { return roomList_; }
    const LobbyStats& Counts() const { return counts_; }
    bool CreateRoom(const std::string& name, const RoomOptions& options, const std::string& password = {});
    bool JoinRoom(const std::string& name, const std::string& password = {});
    bool LeaveRoom();

    // ---- the joined room ----
    const Room* CurrentRoom() const { return room_ ? &*room_ : nullptr; }
    // This client's copy of a member, which the game may change without publishing.
    Player* PlayerCopy(std::int32_t actor) { return room_ ? room_->FindPlayer(actor) : nullptr; }
    const Player* LocalPlayer() const;
    std::int32_t LocalActorNumber() const { return localActor_; }
    bool IsMasterClient() const { return room_ && room_->masterClientActor == localActor_; }
    const Player* MasterClient() const;
    bool SetRoomProperties(const Properties& changes);
    bool SetRoomOpen(bool open);
    // Outside a room they are kept and go with the next creation or join.
    bool SetLocalPlayerProperties(const Properties& changes);
    const Properties& LocalPlayerProperties() const { return localProperties_; }
    // Any member's properties; the relay refuses all but the local player's.
    bool SetPlayerProperties(std::int32_t actor, const Properties& changes);
    void SetNickname(std::string nickname);
    const std::string& Nickname() const { return nickname_; }

    // ---- remote calls and networked objects ----
    bool Rpc(std::int32_t viewId, const std::string& method, RpcTarget target, std::span<const std::uint8_t> payload);
    void RegisterView(std::int32_t viewId, ViewEndpoint& endpoint);
    void UnregisterView(std::int32_t viewId, const ViewEndpoint& endpoint);
    // A free view id of the local player's range.
    std::int32_t AllocateViewId();
    bool Instantiate(const ObjectRecord& object);
    bool DestroyObject(std::int32_t viewId);
    const std::map<std::int32_t, ObjectRecord>& Objects() const { return objects_; }
    // What the object layer does with objects others create and destroy.
    std::function<void(const ObjectRecord&)> onRemoteInstantiate;
    std::function<void(std::int32_t viewId)> onRemoteDestroy;
    // State sends per second of every view the local player owns.
    void SetSendRate(int perSecond) { sendRate_ = perSecond > 0 ? perSecond : 1; }
    int SendRate() const { return sendRate_; }

    void AddCallbackTarget(RelayCallbacks& target);
    void RemoveCallbackTarget(RelayCallbacks& target);

    // The frame loop's two steps (public for tests that run no frames).
    void Service();
    void Flush();

private:
    void Send(const ClientMessage& message);
    void Receive(const ENetEvent& event);
    void Apply(ServerMessage& message);
    void Apply(msg::AuthResult& m);
    void Apply(msg::LobbyJoined& m);
    void Apply(msg::RoomList& m);
    void Apply(msg::RoomCreated& m);
    void Apply(msg::OperationFailed& m);
    void Apply(msg::JoinedRoom& m);
    void Apply(msg::PlayerEntered& m);
    void Apply(msg::PlayerLeft& m);
    void Apply(msg::MasterChanged& m);
    void Apply(msg::RoomPropertiesChanged& m);
    void Apply(msg::RoomFlagsChanged& m);
    void Apply(msg::PlayerPropertiesChanged& m);
    void Apply(msg::NicknameChanged& m);
    void Apply(msg::RpcDelivered& m);
    void Apply(msg::ObjectCreated& m);
    void Apply(msg::ObjectDestroyed& m);
    void Apply(msg::StateBatch& m);
    void Apply(msg::LeftRoom& m);
    void Apply(msg::SyncReply& m);
    void LostConnection(DisconnectCause cause);
    void ClearRoom();
    void SendStates();
    bool AwaitingReply() const;
    template <typename F>
    void Notify(F&& call);

    Settings settings_;
    EnetLibrary library_;
    HostPtr host_;
    ENetPeer* peer_ = nullptr;
    ClientState state_ = ClientState::Disconnected;
    std::string username_, token_, appVersion_, nickname_;
    std::chrono::steady_clock::time_point connectStarted_;
    bool authAnswered_ = true;
    std::vector<RoomInfo> roomList_;
    LobbyStats counts_;
    std::optional<Room> room_;
    Properties localProperties_;
    std::int32_t localActor_ = 0;
    std::int32_t nextViewId_ = 1;
    std::map<std::int32_t, ObjectRecord> objects_;
    std::map<std::int32_t, ViewEndpoint*> views_;
    std::vector<RelayCallbacks*> targets_;
    int sendRate_ = 20;
    float nextSendTime_ = 0.0f;
    float keepAliveInBackground_ = 60.0f;
    std::optional<float> pausedSince_;
    bool sentThisFrame_ = false;
    ClientState stateBeforeJoin_ = ClientState::InLobby;
    std::uint32_t syncSerial_ = 0;
    std::uint32_t awaitedSync_ = 0;
    std::map<std::uint32_t, std::chrono::steady_clock::time_point> syncSentAt_;
    std::chrono::steady_clock::time_point lastPingSent_{};
    std::optional<int> measuredPing_;
    engine::SystemHandle serviceSystem_;
    engine::SystemHandle flushSystem_;
};

} // namespace net
