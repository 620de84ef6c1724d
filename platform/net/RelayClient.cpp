/*
 * Runs one ENet connection to the relay from the engine's frame loop and keeps a local picture of
 * the room. Service, at the start of a frame, takes events from ENet; each decoded message goes to
 * an Apply overload, which updates state_, room_ and objects_ first and then calls the callback
 * targets. Requests check state_, often change the local picture at once, and queue a message that
 * Flush sends at the end of the frame together with owned objects' states. Under the virtual clock
 * Flush also records a marker, and the next Service waits for its answer, so that frames do not
 * run ahead of the relay. Callbacks may call back into the client, even to disconnect, so code
 * after a Notify or a hook checks the state again.
 */
#include "platform/net/RelayClient.h"

#include <algorithm>
#include <thread>

namespace net {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The local flag is worked out once, so localActor_ must be set before a member is converted.
Player ToPlayer(const Member& member, std::int32_t localActor)
{
    return {member.actor, member.nickname, member.properties, member.actor == localActor};
}

} // namespace

std::string_view StateName(ClientState state)
{
    switch (state) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::Connecting: return "Connecting";
    case ClientState::Authenticating: return "Authenticating";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::JoiningLobby: return "JoiningLobby";
    case ClientState::InLobby: return "InLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::InRoom: return "InRoom";
    case ClientState::Leaving: return "Leaving";
    }
    return "Unknown";
}

std::string_view CauseName(DisconnectCause cause)
{
    switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
    case DisconnectCause::CannotConnect: return "CannotConnect";
    case DisconnectCause::AuthenticationFailed: return "AuthenticationFailed";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::ServerDisconnect: return "ServerDisconnect";
    case DisconnectCause::KeepAliveExpired: return "KeepAliveExpired";
    }
    return "Unknown";
}

// The pointer leads into the players vector and lasts only until a player enters or leaves or the
// room is cleared. Handlers are given copies for that reason.
const Player* Room::FindPlayer(std::int32_t actor) const
{
    auto found = std::find_if(players.begin(), players.end(), [actor](const Player& p) { return p.actorNumber == actor; });
    return found == players.end() ? nullptr : &*found;
}

// Casting the const away is legitimate, since this overload is called on a room that is not const.
Player* Room::FindPlayer(std::int32_t actor)
{
    return const_cast<Player*>(static_cast<const Room*>(this)->FindPlayer(actor));
}

// Both systems capture this, so the client must stay where it was built until the destructor
// removes them.
RelayClient::RelayClient(Settings settings) : settings_(std::move(settings))
{
    serviceSystem_ = engine::Engine::AddSystem(engine::FramePhase::BeginFrame, [this] { Service(); });
    // After the game's own render work: everything a frame sent leaves together.
    flushSystem_ = engine::Engine::AddSystem(engine::FramePhase::Render, [this] { Flush(); }, 1000);
}

RelayClient::~RelayClient()
{
    // The systems go first, so no frame can call into a client that is half destroyed. The relay
    // is then told of the departure instead of having to wait for a timeout. No OnDisconnected is
    // sent from here.
    serviceSystem_.Reset();
    flushSystem_.Reset();
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    if (host_) enet_host_flush(host_.get());
}

// ---- connection ----

void RelayClient::SetAuthValues(std::string username, std::string token)
{
    username_ = std::move(username);
    token_ = std::move(token);
}

// True means only that an attempt has begun. The outcome comes later, as OnConnectedToMaster or as
// OnDisconnected with a cause. Resolving the host name may block the calling thread.
bool RelayClient::ConnectUsingSettings(std::string appVersion)
{
    if (state_ != ClientState::Disconnected || !library_.ok()) return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, settings_.host.c_str()) != 0) {
        engine::Log::Warning("The relay's address {0} cannot be resolved.", settings_.host);
        return false;
    }
    address.port = static_cast<enet_uint16>(settings_.port);
    // No address to bind and room for one peer: a client-only host with no bandwidth limits.
    host_.reset(enet_host_create(nullptr, 1, CHANNEL_COUNT, 0, 0));
    if (!host_) return false;
    peer_ = enet_host_connect(host_.get(), &address, CHANNEL_COUNT, PROTOCOL_VERSION);
    if (!peer_) {
        // host_ is set only while an attempt or connection exists, as Service and Flush use it to
        // decide whether there is anything to do.
        host_.reset();
        return false;
    }
    appVersion_ = std::move(appVersion);
    state_ = ClientState::Connecting;
    // Starts the time limit that covers both connecting and authenticating.
    connectStarted_ = SteadyClock::now();
    // Sends the connection request now instead of at the end of the frame.
    enet_host_flush(host_.get());
    return true;
}

void RelayClient::Disconnect()
{
    if (state_ == ClientState::Disconnected) return;
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    // enet_peer_disconnect_now produces no disconnect event on this side, so the clean-up has to
    // be called directly.
    LostConnection(DisconnectCause::DisconnectByClient);
}

// The one way back to Disconnected, for every cause. The nickname, the login values and the local
// player's properties are kept for the next connection.
void RelayClient::LostConnection(DisconnectCause cause)
{
    if (host_) enet_host_flush(host_.get());
    // The peer belongs to the host, so the pointer is cleared before the host is destroyed.
    peer_ = nullptr;
    host_.reset();
    state_ = ClientState::Disconnected;
    awaitedSync_ = 0;
    ClearRoom();
    roomList_.clear();
    counts_ = {};
    // Comes last: a handler finds the client fully disconnected and may call ConnectUsingSettings
    // from inside the callback.
    Notify([cause](RelayCallbacks& t) { t.OnDisconnected(cause); });
}

// The states in which a new request can be made; while joining or leaving, the client is connected
// but not ready.
bool RelayClient::IsConnectedAndReady() const
{
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby || state_ == ClientState::InRoom;
}

// Prefers the smoothed time of the sync markers, which includes the relay's handling and the wait
// for a frame. Until the first answer ENet's own estimate serves, and without a peer the result is
// 0.
int RelayClient::GetPing() const
{
    if (measuredPing_) return *measuredPing_;
    return peer_ ? static_cast<int>(peer_->roundTripTime) : 0;
}

std::string RelayClient::ServerAddress() const { return settings_.host + ":" + std::to_string(settings_.port); }

// ---- lobby ----

bool RelayClient::CreateRoom(const std::string& name, const RoomOptions& options, const std::string& password)
{
    if (state_ != ClientState::InLobby && state_ != ClientState::ConnectedToMaster) return false;
    // Kept so that a refusal can put the client back in the lobby or on the master. Joining itself
    // blocks a second request until the relay answers.
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    // Properties set before there was a room travel with the request, so the others see them as
    // soon as the player enters.
    Send(msg::CreateRoom{name, options, password, localProperties_});
    return true;
}

bool RelayClient::JoinRoom(const std::string& name, const std::string& password)
{
    if (state_ != ClientState::InLobby && state_ != ClientState::ConnectedToMaster) return false;
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    Send(msg::JoinRoom{name, password, localProperties_});
    return true;
}

bool RelayClient::LeaveRoom()
{
    if (state_ != ClientState::InRoom) return false;
    // The room stays in place until LeftRoom arrives, but requests that need InRoom are refused
    // from here on.
    state_ = ClientState::Leaving;
    Send(msg::LeaveRoom{});
    return true;
}

// ---- the room ----

const Player* RelayClient::LocalPlayer() const { return room_ ? room_->FindPlayer(localActor_) : nullptr; }

// Null outside a room, and also when the recorded master is not among the players, for instance
// after it left and before MasterChanged names another.
const Player* RelayClient::MasterClient() const { return room_ ? room_->FindPlayer(room_->masterClientActor) : nullptr; }

bool RelayClient::SetRoomProperties(const Properties& changes)
{
    if (state_ != ClientState::InRoom) return false;
    // Merged before the relay answers, so the caller reads its own values back at once.
    // OnRoomPropertiesUpdate is not called here, only when the relay's message arrives.
    Merge(room_->customProperties, changes);
    Send(msg::SetRoomProperties{changes});
    return true;
}

bool RelayClient::SetRoomOpen(bool open)
{
    if (state_ != ClientState::InRoom) return false;
    room_->isOpen = open;
    // The message carries both flags, so the present visibility is sent along; leaving it at its
    // default would make a hidden room visible.
    Send(msg::SetRoomFlags{open, room_->isVisible});
    return true;
}

bool RelayClient::SetLocalPlayerProperties(const Properties& changes)
{
    Merge(localProperties_, changes);
    // Outside a room this is a success: the values wait in localProperties_ for the next
    // CreateRoom or JoinRoom.
    if (state_ != ClientState::InRoom) return true;
    return SetPlayerProperties(localActor_, changes);
}

bool RelayClient::SetPlayerProperties(std::int32_t actor, const Properties& changes)
{
    if (state_ != ClientState::InRoom) return false;
    // Only the local player's values are changed ahead of the relay. Those of another player
    // change here when PlayerPropertiesChanged arrives.
    if (actor == localActor_) {
        Merge(localProperties_, changes);
        if (Player* local = room_->FindPlayer(actor)) Merge(local->customProperties, changes);
    }
    Send(msg::SetPlayerProperties{actor, changes});
    return true;
}

// May be called at any time. A name set before connecting goes out with Authenticate, a later one
// as its own message.
void RelayClient::SetNickname(std::string nickname)
{
    nickname_ = std::move(nickname);
    if (room_) {
        if (Player* local = room_->FindPlayer(localActor_)) local->nickname = nickname_;
    }
    if (IsConnected()) Send(msg::SetNickname{nickname_});
}

// ---- remote calls and objects ----

bool RelayClient::Rpc(std::int32_t viewId, const std::string& method, RpcTarget target, std::span<const std::uint8_t> payload)
{
    if (state_ != ClientState::InRoom) return false;
    // Queued before the local call below, so remote calls made by the handler follow this one on
    // the reliable channel.
    Send(msg::SendRpc{viewId, method, target, Bytes(payload.begin(), payload.end())});
    // Only All runs here directly. With AllViaServer the sender's own call comes back as
    // RpcDelivered, in the same order as for everyone else.
    if (target == RpcTarget::All) {
        if (auto view = views_.find(viewId); view != views_.end()) view->second->OnRpc(method, {localActor_, viewId}, payload);
    }
    return true;
}

// Keeps a bare pointer, so the endpoint must unregister before it is destroyed. A second
// registration under the same id replaces the first.
void RelayClient::RegisterView(std::int32_t viewId, ViewEndpoint& endpoint) { views_[viewId] = &endpoint; }

void RelayClient::UnregisterView(std::int32_t viewId, const ViewEndpoint& endpoint)
{
    // The endpoint is compared so that an old view leaving late does not remove a newer one
    // registered under its id.
    if (auto found = views_.find(viewId); found != views_.end() && found->second == &endpoint) views_.erase(found);
}

// Call it only in a room, where localActor_ is set. Actor 3 gets ids 3001 to 3999. The search
// continues from the last id given, so a freed id is not reused until the range has wrapped round,
// and 0 means that every id is taken.
std::int32_t RelayClient::AllocateViewId()
{
    const std::int32_t first = localActor_ * VIEWS_PER_ACTOR + 1;
    const std::int32_t last = (localActor_ + 1) * VIEWS_PER_ACTOR - 1;
    // 1000 tries for 999 ids: each one is looked at before giving up.
    for (std::int32_t tries = 0; tries < VIEWS_PER_ACTOR; ++tries) {
        if (nextViewId_ < first || nextViewId_ > last) nextViewId_ = first;
        const std::int32_t id = nextViewId_++;
        // An id may be in use by an object without a view or by a view without an object record,
        // so both maps are asked.
        if (!objects_.contains(id) && !views_.contains(id)) return id;
    }
    return 0;
}

bool RelayClient::Instantiate(const ObjectRecord& object)
{
    if (state_ != ClientState::InRoom) return false;
    ObjectRecord owned = object;
    // The owner is set here whatever the caller filled in, because SendStates chooses what to
    // stream by it.
    owned.owner = localActor_;
    // Recorded without waiting for the relay, so the id counts as used and the object can stream
    // at the next send tick. onRemoteInstantiate is not called: the caller makes its own copy.
    objects_[owned.viewId] = owned;
    Send(msg::Instantiate{owned});
    return true;
}

bool RelayClient::DestroyObject(std::int32_t viewId)
{
    if (state_ != ClientState::InRoom) return false;
    // With the record gone, an ObjectDestroyed for the same id is ignored and the object is not
    // torn down a second time.
    objects_.erase(viewId);
    Send(msg::DestroyObject{viewId});
    return true;
}

void RelayClient::AddCallbackTarget(RelayCallbacks& target)
{
    // Adding a target twice has no effect, so it is not called twice for one event.
    if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) targets_.push_back(&target);
}

void RelayClient::RemoveCallbackTarget(RelayCallbacks& target) { std::erase(targets_, &target); }

// Walks a copy of the list, so a target added during a callback gets its first call with the next
// event.
template <typename F>
void RelayClient::Notify(F&& call)
{
    // Targets may come and go inside a callback: each is called only while it is still listed.
    const std::vector<RelayCallbacks*> targets = targets_;
    for (RelayCallbacks* target : targets) {
        if (std::find(targets_.begin(), targets_.end(), target) != targets_.end()) call(*target);
    }
}

// ---- the frame loop ----

bool RelayClient::AwaitingReply() const
{
    // The situations in which Service may hold a frame under the virtual clock.
    return state_ == ClientState::Connecting || state_ == ClientState::Authenticating || awaitedSync_ != 0;
}

// Outside the virtual clock this takes only what has already arrived. Under it, the call also
// waits, up to a limit, for the answers named in AwaitingReply.
void RelayClient::Service()
{
    if (!host_) return;
    if (engine::Application::isPaused()) {
        const float now = engine::Time::realtimeSinceStartup();
        // Holds the time the current pause began. Any frame that runs unpaused clears it, so
        // separate short pauses do not add up.
        if (!pausedSince_) pausedSince_ = now;
        if (now - *pausedSince_ > keepAliveInBackground_) {
            engine::Log::Warning("The relay connection was closed after {0} s in the background.", keepAliveInBackground_);
            if (peer_) enet_peer_disconnect_now(peer_, 0);
            LostConnection(DisconnectCause::KeepAliveExpired);
            // The host no longer exists after LostConnection, so nothing below may run.
            return;
        }
    } else {
        pausedSince_.reset();
    }
    const bool connecting = state_ == ClientState::Connecting || state_ == ClientState::Authenticating;
    const auto limit = connecting ? settings_.connectTimeout : settings_.replyWait;
    // While connecting, the limit counts from the start of the attempt, across frames; otherwise
    // each call gets a full replyWait of its own.
    const auto started = connecting ? connectStarted_ : SteadyClock::now();
    const bool wait = engine::Engine::usingVirtualClock();
    ENetEvent event;
    // Tested on every turn because handling an event can end in LostConnection, which destroys the
    // host.
    while (host_) {
        const bool waiting = wait && AwaitingReply() && SteadyClock::now() - started < limit;
        // Waits a millisecond at a time, so that the limit and the state are looked at again
        // between events; 0 returns at once.
        const int got = enet_host_service(host_.get(), &event, waiting ? 1 : 0);
        if (got > 0) {
            Receive(event);
            continue;
        }
        // A negative result is an ENet error. Zero means nothing arrived, which ends the loop
        // unless an answer is still awaited.
        if (got < 0 || !waiting) break;
    }
    if (host_ && (state_ == ClientState::Connecting || state_ == ClientState::Authenticating) &&
        SteadyClock::now() - connectStarted_ >= settings_.connectTimeout) {
        engine::Log::Warning("The relay at {0} did not answer.", ServerAddress());
        // Drops the peer without a message or an event, as nobody has answered at the other end.
        if (peer_) enet_peer_reset(peer_);
        LostConnection(DisconnectCause::CannotConnect);
    }
    if (awaitedSync_ != 0 && wait) {
        // The relay did not answer in time: carry on rather than wait for ever.
        awaitedSync_ = 0;
    }
}

// States are queued first so that they leave in the same frame. Until the login is accepted no
// marker is sent, since the relay would not yet take it.
void RelayClient::Flush()
{
    if (!host_) return;
    SendStates();
    const bool authenticated = state_ != ClientState::Connecting && state_ != ClientState::Authenticating;
    const auto now = SteadyClock::now();
    // A marker after this frame's messages: the virtual clock waits for its answer; both clocks
    // measure the round trip with it.
    if (authenticated && ((sentThisFrame_ && engine::Engine::usingVirtualClock()) || now - lastPingSent_ >= std::chrono::seconds(1))) {
        ++syncSerial_;
        // Serial 0 stands for "nothing awaited" in awaitedSync_, so it is skipped when the counter
        // wraps from 4294967295.
        if (syncSerial_ == 0) ++syncSerial_;
        syncSentAt_[syncSerial_] = now;
        // Keeps the map small when answers do not come.
        if (syncSentAt_.size() > 16) syncSentAt_.erase(syncSentAt_.begin());
        lastPingSent_ = now;
        // Only the virtual clock waits for the marker. Otherwise it goes out about once a second
        // and serves just to measure the ping.
        if (sentThisFrame_ && engine::Engine::usingVirtualClock()) awaitedSync_ = syncSerial_;
        Send(msg::Sync{syncSerial_});
    }
    // Cleared after the marker, which is itself a reliable message and sets the flag. Cleared
    // earlier, each marker would call for another in the next frame.
    sentThisFrame_ = false;
    enet_host_flush(host_.get());
}

void RelayClient::SendStates()
{
    if (state_ != ClientState::InRoom) return;
    const float now = engine::Time::unscaledTime();
    if (now < nextSendTime_) return;
    const float interval = 1.0f / static_cast<float>(sendRate_);
    // Adding to the planned time keeps the average rate despite uneven frames; after a long gap
    // the plan restarts from now. At 10 sends a second, a tick due at 5.0 and run at 5.03 puts the
    // next at 5.1, but one run at 5.25 puts it at 5.35, without a burst to catch up.
    nextSendTime_ = now - nextSendTime_ > interval ? now + interval : nextSendTime_ + interval;
    for (const auto& [viewId, object] : objects_) {
        // Follows the object records, so a registered view without a record is not streamed from
        // here.
        if (object.owner != localActor_) continue;
        auto view = views_.find(viewId);
        if (view == views_.end()) continue;
        Bytes data;
        // Runs inside the walk over objects_, so WriteState must not create or destroy networked
        // objects. A state above MAX_STATE_BYTES is not sent, as the decoder would refuse it.
        if (view->second->WriteState(data) && data.size() <= MAX_STATE_BYTES) Send(msg::SendState{viewId, std::move(data)});
    }
}

void RelayClient::Send(const ClientMessage& message)
{
    // Without a connection the message is dropped silently, which is why the callers check state_
    // first.
    if (!peer_) return;
    const bool state = std::holds_alternative<msg::SendState>(message);
    const std::uint8_t channel = state ? STATE_CHANNEL : RELIABLE_CHANNEL;
    const Bytes bytes = Encode(message);
    // This only queues; a flush or the next service call sends. States do not set the flag, since
    // they may be lost and the virtual clock should not wait because of them.
    if (enet_peer_send(peer_, channel, MakePacket(bytes, channel)) == 0 && !state) sentThisFrame_ = true;
}

void RelayClient::Receive(const ENetEvent& event)
{
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        KeepEveryState(peer_);
        state_ = ClientState::Authenticating;
        // The login has to be the first message. It is flushed at once, which saves waiting for
        // the end of the frame.
        Send(msg::Authenticate{PROTOCOL_VERSION, appVersion_, username_, token_, nickname_});
        enet_host_flush(host_.get());
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        // ENet reports an attempt that failed and a connection that ended with the same event; the
        // state tells them apart.
        LostConnection(state_ == ClientState::Connecting ? DisconnectCause::CannotConnect : DisconnectCause::ServerDisconnect);
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        std::optional<ServerMessage> message = DecodeServerMessage(std::span(event.packet->data, event.packet->dataLength));
        // The receiver owns the packet. It is destroyed as soon as it is decoded, before any
        // handler runs, and also when decoding failed.
        enet_packet_destroy(event.packet);
        if (message) {
            Apply(*message);
        } else {
            engine::Log::Warning("A message from the relay could not be read.");
        }
        break;
    }
    case ENET_EVENT_TYPE_NONE: break;
    }
}

// Passes the message on as non-const so that the overloads can move large parts, such as room
// lists, out of it.
void RelayClient::Apply(ServerMessage& message)
{
    std::visit([this](auto& m) { Apply(m); }, message);
}

void RelayClient::Apply(msg::AuthResult& m)
{
    if (m.code != Code::Ok) {
        engine::Log::Warning("The relay refused the connection: {0} ({1}).", m.message, CodeName(m.code));
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        LostConnection(DisconnectCause::AuthenticationFailed);
        return;
    }
    state_ = ClientState::ConnectedToMaster;
    Notify([](RelayCallbacks& t) { t.OnConnected(); });
    // A handler of OnConnected may have disconnected or begun a join; the second callback would
    // then be untrue.
    if (state_ != ClientState::ConnectedToMaster) return;
    Notify([](RelayCallbacks& t) { t.OnConnectedToMaster(); });
    // Tested again for the same reason: a handler that has just asked for a room must not be sent
    // to the lobby.
    if (autoJoinLobby && state_ == ClientState::ConnectedToMaster) {
        state_ = ClientState::JoiningLobby;
        Send(msg::JoinLobby{});
    }
}

void RelayClient::Apply(msg::LobbyJoined&)
{
    // An answer that comes after a join was requested is ignored, as it would overwrite Joining.
    if (state_ != ClientState::JoiningLobby && state_ != ClientState::ConnectedToMaster) return;
    state_ = ClientState::InLobby;
    Notify([](RelayCallbacks& t) { t.OnJoinedLobby(); });
}

void RelayClient::Apply(msg::RoomList& m)
{
    // The player counts are taken even in a room; only the list is left alone there.
    counts_ = m.stats;
    // Until a join lands the client is still in the lobby: a list then is no less true.
    if (state_ == ClientState::InRoom) return;
    // Each message holds the complete list, so rooms it does not mention disappear.
    roomList_.clear();
    for (RoomListing& listing : m.rooms) {
        roomList_.push_back({std::move(listing.name), listing.playerCount, listing.maxPlayers, listing.open,
                             std::move(listing.properties)});
    }
    Notify([this](RelayCallbacks& t) { t.OnRoomListUpdate(roomList_); });
}

void RelayClient::Apply(msg::RoomCreated&)
{
    // Changes no state: the client stays in Joining until JoinedRoom brings the room itself.
    Notify([](RelayCallbacks& t) { t.OnCreatedRoom(); });
}

void RelayClient::Apply(msg::OperationFailed& m)
{
    switch (m.operation) {
    case Operation::CreateRoom:
        // Restored before the callback, so the handler can try another room straight away.
        if (state_ == ClientState::Joining) state_ = stateBeforeJoin_;
        Notify([&m](RelayCallbacks& t) { t.OnCreateRoomFailed(m.code, m.message); });
        break;
    case Operation::JoinRoom:
        if (state_ == ClientState::Joining) state_ = stateBeforeJoin_;
        Notify([&m](RelayCallbacks& t) { t.OnJoinRoomFailed(m.code, m.message); });
        break;
    default:
        engine::Log::Warning("The relay refused an operation: {0} ({1}).", m.message, CodeName(m.code));
        Notify([&m](RelayCallbacks& t) { t.OnOperationRefused(m.operation, m.code, m.message); });
        break;
    }
}

// The order matters: the actor number first, because the players and view ids depend on it, then
// the room and the state, then the objects. OnJoinedRoom comes last, so handlers find the room and
// its objects in place.
void RelayClient::Apply(msg::JoinedRoom& m)
{
    RoomSnapshot& snapshot = m.room;
    localActor_ = snapshot.localActor;
    nextViewId_ = localActor_ * VIEWS_PER_ACTOR + 1;
    Room room{std::move(snapshot.name), snapshot.maxPlayers, snapshot.open, snapshot.visible,
              std::move(snapshot.properties), snapshot.master, {}};
    for (const Member& member : snapshot.members) room.players.push_back(ToPlayer(member, localActor_));
    // A nickname set while the join was under way may be missing from the snapshot, so the local
    // one wins.
    if (Player* local = room.FindPlayer(localActor_); local && !nickname_.empty()) local->nickname = nickname_;
    room_ = std::move(room);
    roomList_.clear();
    state_ = ClientState::InRoom;
    objects_.clear();
    // Walks the snapshot and not objects_, so the hook may change objects_ while objects are being
    // made.
    for (const ObjectRecord& object : snapshot.objects) {
        objects_[object.viewId] = object;
        if (onRemoteInstantiate) onRemoteInstantiate(object);
    }
    Notify([](RelayCallbacks& t) { t.OnJoinedRoom(); });
}

void RelayClient::Apply(msg::PlayerEntered& m)
{
    if (!room_) return;
    room_->players.push_back(ToPlayer(m.member, localActor_));
    // A copy, because a handler may disconnect, which destroys the room and the players with it.
    const Player entered = room_->players.back();
    Notify([&entered](RelayCallbacks& t) { t.OnPlayerEnteredRoom(entered); });
}

void RelayClient::Apply(msg::PlayerLeft& m)
{
    if (!room_) return;
    const Player* player = room_->FindPlayer(m.actor);
    if (!player) return;
    // Copied before the erase, which would leave the pointer without its player. Handlers see a
    // room that no longer holds the leaver.
    const Player left = *player;
    std::erase_if(room_->players, [&m](const Player& p) { return p.actorNumber == m.actor; });
    Notify([&left](RelayCallbacks& t) { t.OnPlayerLeftRoom(left); });
}

void RelayClient::Apply(msg::MasterChanged& m)
{
    if (!room_) return;
    // Recorded even if that actor is unknown here; only the callback needs the player.
    room_->masterClientActor = m.actor;
    if (const Player* master = room_->FindPlayer(m.actor)) {
        const Player copy = *master;
        Notify([&copy](RelayCallbacks& t) { t.OnMasterClientSwitched(copy); });
    }
}

void RelayClient::Apply(msg::RoomPropertiesChanged& m)
{
    if (!room_) return;
    Merge(room_->customProperties, m.changes);
    // Handlers get just the changes; the merged set is already in the room.
    Notify([&m](RelayCallbacks& t) { t.OnRoomPropertiesUpdate(m.changes); });
}

void RelayClient::Apply(msg::RoomFlagsChanged& m)
{
    // No callback is sent for flags; readers see the new values in the room.
    if (!room_) return;
    room_->isOpen = m.open;
    room_->isVisible = m.visible;
}

void RelayClient::Apply(msg::PlayerPropertiesChanged& m)
{
    if (!room_) return;
    Player* player = room_->FindPlayer(m.actor);
    if (!player) return;
    Merge(player->customProperties, m.changes);
    const Player copy = *player;
    Notify([&copy, &m](RelayCallbacks& t) { t.OnPlayerPropertiesUpdate(copy, m.changes); });
}

void RelayClient::Apply(msg::NicknameChanged& m)
{
    if (!room_) return;
    if (Player* player = room_->FindPlayer(m.actor)) player->nickname = m.nickname;
}

void RelayClient::Apply(msg::RpcDelivered& m)
{
    auto view = views_.find(m.viewId);
    // A call for an unknown view is dropped, not kept for a view that registers later.
    if (view == views_.end()) {
        engine::Log::Warning("Received the remote call {0} for view {1}, which does not exist here.", m.method, m.viewId);
        return;
    }
    view->second->OnRpc(m.method, {m.sender, m.viewId}, m.payload);
}

void RelayClient::Apply(msg::ObjectCreated& m)
{
    if (!room_) return;
    // Recorded before the hook, so the id already counts as used when the object is built.
    objects_[m.object.viewId] = m.object;
    if (onRemoteInstantiate) onRemoteInstantiate(m.object);
}

void RelayClient::Apply(msg::ObjectDestroyed& m)
{
    if (objects_.erase(m.viewId) == 0) return;
    if (onRemoteDestroy) onRemoteDestroy(m.viewId);
}

void RelayClient::Apply(msg::StateBatch& m)
{
    // A room's batch holds this client's own states too.
    for (const msg::StateEntry& state : m.states) {
        // Own objects are skipped, or the owner would be set back to where it was a round trip
        // ago.
        if (auto object = objects_.find(state.viewId); object != objects_.end() && object->second.owner == localActor_) continue;
        // An unknown view is passed over without a warning: states use their own channel and may
        // arrive before the object is created or after it is destroyed.
        if (auto view = views_.find(state.viewId); view != views_.end()) view->second->OnState(state.data);
    }
}

void RelayClient::Apply(msg::LeftRoom&)
{
    // The objects are torn down before OnLeftRoom, so handlers find the room already gone.
    ClearRoom();
    state_ = ClientState::ConnectedToMaster;
    Notify([](RelayCallbacks& t) { t.OnLeftRoom(); });
    if (autoJoinLobby && state_ == ClientState::ConnectedToMaster) {
        state_ = ClientState::JoiningLobby;
        Send(msg::JoinLobby{});
    }
}

void RelayClient::Apply(msg::SyncReply& m)
{
    if (auto sent = syncSentAt_.find(m.serial); sent != syncSentAt_.end()) {
        const int sample = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - sent->second).count());
        // Moves a quarter of the way to each new sample: from 40 ms, a sample of 80 gives 50. The
        // division drops fractions, so differences below 4 ms change nothing.
        measuredPing_ = measuredPing_ ? *measuredPing_ + (sample - *measuredPing_) / 4 : sample;
        syncSentAt_.erase(sent);
    }
    // Only the newest marker ends the wait; the answer to an earlier one just updates the ping.
    if (m.serial == awaitedSync_) awaitedSync_ = 0;
}

void RelayClient::ClearRoom()
{
    if (room_ && onRemoteDestroy) {
        // A copy, as the hook may remove entries from objects_. The client's own objects are
        // included, and room_ is still set while the hook runs.
        const auto objects = objects_;
        for (const auto& [viewId, object] : objects) onRemoteDestroy(viewId);
    }
    objects_.clear();
    room_.reset();
    localActor_ = 0;
}

} // namespace net
