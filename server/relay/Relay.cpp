/*
 * Keeps the players, rooms and networked objects of a multiplayer relay in memory and passes
 * messages between the members of a room. OnReceive decodes a message and hands it to the Handle
 * overload for its type, which checks it, changes the state and then tells the client or the room
 * through the transport. Two things are gathered first: lobby changes until Flush, and object
 * states until FlushStates or a full batch. Clients and rooms point at each other with raw
 * pointers, so RemoveFromRoom must run before either is destroyed. The shared members, such as
 * scratch_ and now_, carry no lock.
 */
#include "server/relay/Relay.h"

#include "platform/backend/MultiplayerToken.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <cmath>

namespace relay {

using namespace net;

// One connection, from OnConnect to OnDisconnect. The account and version are set once, by a
// successful Authenticate. Outside a room, room is null, actor is 0 and properties is empty. Rooms
// hold the address of this object, so it must not move while the client is a member.
struct Relay::Client {
    PeerId peer = 0;
    Clock::time_point connectedAt;
    bool authenticated = false;
    std::string account;
    std::string appVersion;
    std::string nickname;
    bool inLobby = false;
    Room* room = nullptr;
    std::int32_t actor = 0;
    Properties properties;
};

// A room exists only while it has members: CreateRoom adds the first and RemoveFromRoom erases the
// room with the last. The master is the actor number of a present member.
struct Relay::Room {
    std::string key;
    std::string name;
    std::string appVersion;
    std::uint64_t serial = 0;
    RoomOptions options;
    std::string salt;         // random, per room
    std::string passwordHash; // empty for a public room
    std::vector<Client*> members; // in joining order
    std::int32_t master = 0;
    // Only grows, so the number of a player who left is not given out again, and neither is the
    // range of view ids derived from it.
    std::int32_t nextActor = 1;
    std::map<std::int32_t, ObjectRecord> objects;
    // The states received since the last flush, as one batch: kind, count, entries.
    Bytes states;
    // The count inside the states bytes stays 0 until SendRoomStates writes this number there.
    std::uint32_t stateCount = 0;

    // Null when no present member has that number, as after a player has left.
    Client* Member(std::int32_t actor) const
    {
        for (Client* member : members) {
            if (member->actor == actor) return member;
        }
        return nullptr;
    }
    bool Lists(std::string_view key) const
    {
        return std::find(options.lobbyKeys.begin(), options.lobbyKeys.end(), key) != options.lobbyKeys.end();
    }
    bool MasterOnly(std::string_view method) const
    {
        return std::find(options.masterOnlyCalls.begin(), options.masterOnlyCalls.end(), method) !=
               options.masterOnlyCalls.end();
    }
};

namespace {

// The separator keeps pairs apart that would otherwise run together: version "1" with room "23"
// and version "12" with room "3" would both give "123". Rooms of one name can thus exist side by
// side in different versions.
std::string RoomKey(const std::string& appVersion, const std::string& name) { return appVersion + '\x1f' + name; }

std::string Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// A nickname fit to show other players: trimmed, printable, 1 to MAX_NICKNAME_CHARS characters.
std::optional<std::string> CleanNickname(std::string_view nickname)
{
    // Trimmed before the checks, so blanks around the name do not count towards its length, and a
    // name of blanks alone is empty and refused.
    std::string clean = Trimmed(nickname);
    if (clean.empty() || !IsDisplayText(clean) || CharacterCount(clean) > MAX_NICKNAME_CHARS) return std::nullopt;
    return clean;
}

// Whether the values may be stored: texts printable, floats finite, the lobby's texts short.
bool AcceptableValues(const Properties& changes, const std::function<bool(std::string_view)>& listed)
{
    for (const auto& [key, value] : changes) {
        if (!IsDisplayText(key)) return false;
        // NaN and both infinities are refused here, before they can reach the other players.
        if (const float* number = std::get_if<float>(&value); number && !std::isfinite(*number)) return false;
        if (const std::string* text = std::get_if<std::string>(&value)) {
            if (!IsDisplayText(*text)) return false;
            // Player properties come with an empty function, which must not be called (it would
            // throw), hence the test of listed itself.
            if (listed && listed(key) && CharacterCount(*text) > MAX_LISTED_TEXT_CHARS) return false;
        }
    }
    return true;
}

// Merges into a copy, so the limit is tested on the size Merge would really leave. Adding the two
// sizes would count a key twice when the change only overwrites it. The stored properties stay
// untouched if the caller then refuses.
std::size_t CountAfter(const Properties& current, const Properties& changes)
{
    Properties merged = current;
    Merge(merged, changes);
    return merged.size();
}

// The salt serves as the key of the hash, so one password gives different results in two rooms.
// The result is raw bytes of a fixed length, which PasswordMatches relies on.
std::string Hash(std::string_view salt, std::string_view password)
{
    std::string out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                       reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                       reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
    return out;
}

bool Finite(const ObjectRecord& object)
{
    return std::all_of(object.position.begin(), object.position.end(), [](float c) { return std::isfinite(c); }) &&
           std::all_of(object.rotation.begin(), object.rotation.end(), [](float c) { return std::isfinite(c); });
}

} // namespace

Relay::Relay(RelayConfig config, Transport& transport) : config_(std::move(config)), transport_(transport)
{
    // sodium_init returns 1 when the library was already started, so only a negative result is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("the cryptography library could not start");
    // A clock already set in the config is kept. It serves the token check alone; timeouts and
    // lockouts use the time points passed to OnReceive and Flush.
    if (!config_.unixNow) {
        config_.unixNow = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        };
    }
}

// Defined here rather than in the class, because destroying the owned clients and rooms needs
// their complete types.
Relay::~Relay() = default;

void Relay::OnConnect(PeerId peer, Clock::time_point now)
{
    auto client = std::make_unique<Client>();
    client->peer = peer;
    client->connectedAt = now;
    clients_[peer] = std::move(client);
}

void Relay::OnDisconnect(PeerId peer)
{
    auto found = clients_.find(peer);
    if (found == clients_.end()) return;
    Client& client = *found->second;
    // Must come before the erase below: the room's member list holds the address of this client.
    if (client.room) RemoveFromRoom(client);
    // Only authenticated players are counted in the lobby's figures, so the others leave nothing
    // to update.
    if (client.authenticated) MarkLobbyChanged(client.appVersion);
    clients_.erase(found);
}

void Relay::OnReceive(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, Clock::time_point now)
{
    // Kept for the handlers, which get no time of their own; JoinRoom measures the password
    // lockout with it.
    now_ = now;
    auto found = clients_.find(peer);
    if (found == clients_.end()) return;
    Client& client = *found->second;
    ++counters_.messagesIn;
    // The state stream is the busy path: it is forwarded as it came, only its kind byte changed.
    if (channel == STATE_CHANNEL) {
        // States from a client that has not authenticated are dropped without an answer.
        if (client.authenticated) ForwardState(client, bytes);
        return;
    }
    std::optional<ClientMessage> message = DecodeClientMessage(bytes);
    if (!message) {
        // No operation could be read, so the refusal names Authenticate. A client that has already
        // authenticated keeps its connection after an unreadable message.
        Refuse(client, Operation::Authenticate, Code::InvalidMessage, "The message could not be read.");
        if (!client.authenticated) transport_.Disconnect(peer);
        return;
    }
    // This gate lets the other handlers rely on account and appVersion being set.
    if (!client.authenticated && !std::holds_alternative<msg::Authenticate>(*message)) {
        Send(client, msg::AuthResult{Code::NotAuthenticated, "Authenticate first."});
        transport_.Disconnect(peer);
        return;
    }
    // The type held by the message picks the Handle overload. Handlers get it by mutable reference
    // so that they can move texts and properties out of it.
    std::visit([this, &client](auto& m) { Handle(client, m); }, *message);
}

void Relay::Flush(Clock::time_point now)
{
    now_ = now;
    // However many changes were marked since the last call, each version gets one listing: ten
    // joins in between still cost one message per lobby client.
    for (const std::string& appVersion : changedLobbies_) {
        scratch_.clear();
        for (const auto& [peer, client] : clients_) {
            if (client->inLobby && client->appVersion == appVersion) scratch_.push_back(peer);
        }
        // With nobody watching, the mark can be dropped, since JoinLobby sends a fresh listing of
        // its own.
        if (scratch_.empty()) continue;
        const Bytes bytes = Encode(ServerMessage(Listing(appVersion)));
        transport_.Deliver(scratch_, RELIABLE_CHANNEL, bytes);
    }
    changedLobbies_.clear();
    // The sweep below runs at most once a second, so a silent client can outstay its timeout by
    // about that long or until the next call.
    if (now - lastSweep_ < std::chrono::seconds(1)) return;
    lastSweep_ = now;
    for (const auto& [peer, client] : clients_) {
        // This loop walks clients_, so Disconnect must not call back into OnDisconnect before it
        // returns; that would erase the entry being visited.
        if (!client->authenticated && now - client->connectedAt > config_.authenticationTimeout) transport_.Disconnect(peer);
    }
}

// ---- sending ----

void Relay::Send(const Client& client, const ServerMessage& message)
{
    const Bytes bytes = Encode(message);
    const PeerId peer = client.peer;
    transport_.Deliver(std::span(&peer, 1), RELIABLE_CHANNEL, bytes);
}

// Encodes once for all receivers. The list is built in the shared scratch_, so no caller may keep
// something of its own there across this call.
void Relay::SendToRoom(const Room& room, const ServerMessage& message, PeerId except)
{
    scratch_.clear();
    for (const Client* member : room.members) {
        if (member->peer != except) scratch_.push_back(member->peer);
    }
    if (scratch_.empty()) return;
    transport_.Deliver(scratch_, RELIABLE_CHANNEL, Encode(message));
}

// Counts the refusal and answers on the reliable channel. Failed authentication goes out as an
// AuthResult instead and is not counted here.
void Relay::Refuse(Client& client, Operation operation, Code code, std::string message)
{
    ++counters_.refused;
    Send(client, msg::OperationFailed{operation, code, std::move(message)});
}

void Relay::MarkLobbyChanged(const std::string& appVersion) { changedLobbies_.insert(appVersion); }

// ---- connection and lobby ----

void Relay::Handle(Client& client, msg::Authenticate& m)
{
    if (client.authenticated) {
        Refuse(client, Operation::Authenticate, Code::InvalidMessage, "Already authenticated.");
        return;
    }
    // Checked before the token, so a client of another protocol learns the real cause.
    if (m.protocol != PROTOCOL_VERSION) {
        Send(client, msg::AuthResult{Code::WrongProtocol, fmt::format("The relay speaks protocol {0}.", PROTOCOL_VERSION)});
        transport_.Disconnect(client.peer);
        return;
    }
    const backend::TokenCheck check = backend::VerifyMultiplayerToken(config_.secret, m.token, m.username, config_.appId,
                                                                     config_.unixNow());
    if (check != backend::TokenCheck::Valid || m.appVersion.empty() || !IsDisplayText(m.appVersion)) {
        // Indexed by the value of TokenCheck, so the order must follow that enumeration. The first
        // text is not used: a valid token reaches this point only through the application version.
        static constexpr const char* reasons[] = {"valid", "malformed", "for another account", "not signed by the backend",
                                                  "expired"};
        const char* reason = check == backend::TokenCheck::Valid ? "given no application version" : reasons[static_cast<int>(check)];
        Send(client, msg::AuthResult{Code::AuthenticationFailed, fmt::format("The token is {0}.", reason)});
        transport_.Disconnect(client.peer);
        return;
    }
    client.authenticated = true;
    client.account = m.username;
    client.appVersion = m.appVersion;
    // An unfit nickname does not fail the authentication; it becomes empty, and SetNickname can
    // set another later.
    client.nickname = CleanNickname(m.nickname).value_or(std::string());
    // The player now counts among those not in rooms, a figure each listing carries.
    MarkLobbyChanged(client.appVersion);
    Send(client, msg::AuthResult{Code::Ok, {}});
}

void Relay::Handle(Client& client, msg::JoinLobby&)
{
    // Ignored without an answer inside a room, where no listings are sent.
    if (client.room) return;
    client.inLobby = true;
    Send(client, msg::LobbyJoined{});
    // Sent at once, because Flush sends listings only after a change.
    Send(client, Listing(client.appVersion));
}

// The figures cover more than the entries: hidden and closed rooms and their players are counted
// but not listed. With three rooms, one of them hidden, stats.rooms is 3 and the list holds two.
msg::RoomList Relay::Listing(const std::string& appVersion) const
{
    msg::RoomList list;
    std::vector<const Room*> listed;
    for (const auto& [key, room] : rooms_) {
        if (room->appVersion != appVersion) continue;
        ++list.stats.rooms;
        list.stats.playersInRooms += static_cast<std::int32_t>(room->members.size());
        if (room->options.visible && room->options.open) listed.push_back(room.get());
    }
    // Puts the rooms in order of creation, whatever order rooms_ keeps them in.
    std::sort(listed.begin(), listed.end(), [](const Room* a, const Room* b) { return a->serial < b->serial; });
    for (const Room* room : listed) {
        RoomListing entry{room->name, static_cast<std::uint8_t>(room->members.size()), room->options.maxPlayers, room->options.open, {}};
        for (const std::string& key : room->options.lobbyKeys) {
            // A lobby key may name a property that is not set; the entry then simply lacks it.
            // Properties outside the lobby keys are not shown before joining.
            if (auto value = room->options.properties.find(key); value != room->options.properties.end()) {
                entry.properties.insert(*value);
            }
        }
        list.rooms.push_back(std::move(entry));
    }
    for (const auto& [peer, client] : clients_) {
        // Counts players outside rooms whether or not they joined the lobby.
        if (client->authenticated && !client->room && client->appVersion == appVersion) ++list.stats.playersNotInRooms;
    }
    return list;
}

// ---- rooms ----

Relay::Room* Relay::FindRoom(const std::string& appVersion, const std::string& name)
{
    auto found = rooms_.find(RoomKey(appVersion, name));
    return found == rooms_.end() ? nullptr : found->second.get();
}

// The viewer must already be a member with its actor number, since both go into the result. The
// objects let a latecomer create what is already there. The salt and the password hash are left
// out.
RoomSnapshot Relay::Snapshot(const Room& room, const Client& viewer) const
{
    RoomSnapshot snapshot{room.name, room.options.maxPlayers, room.options.open, room.options.visible,
                          room.options.properties, room.master, viewer.actor, {}, {}};
    for (const Client* member : room.members) snapshot.members.push_back({member->actor, member->nickname, member->properties});
    for (const auto& [id, object] : room.objects) snapshot.objects.push_back(object);
    return snapshot;
}

// All checks come before the first change, so a refused request leaves neither a room nor a
// changed client behind.
void Relay::Handle(Client& client, msg::CreateRoom& m)
{
    if (client.room) return Refuse(client, Operation::CreateRoom, Code::AlreadyInRoom, "Leave the room first.");
    if (m.name.empty() || !IsDisplayText(m.name)) return Refuse(client, Operation::CreateRoom, Code::InvalidValue, "No room name.");
    RoomOptions& options = m.options;
    // There is no Room to ask yet, so this looks into the request itself. It refers to options and
    // must not be called after they are moved into the room.
    const auto listed = [&options](std::string_view key) {
        return std::find(options.lobbyKeys.begin(), options.lobbyKeys.end(), key) != options.lobbyKeys.end();
    };
    if (!AcceptableValues(options.properties, listed) || !AcceptableValues(m.player, {})) {
        return Refuse(client, Operation::CreateRoom, Code::InvalidValue, "A property cannot be shown to players.");
    }
    if (FindRoom(client.appVersion, m.name)) {
        return Refuse(client, Operation::CreateRoom, Code::RoomIdTaken, "A room of that name exists already.");
    }
    auto room = std::make_unique<Room>();
    room->key = RoomKey(client.appVersion, m.name);
    room->name = m.name;
    room->appVersion = client.appVersion;
    room->serial = nextRoomSerial_++;
    room->options = std::move(options);
    // Has to be filled before the password is hashed with it.
    room->salt.resize(crypto_generichash_KEYBYTES);
    randombytes_buf(room->salt.data(), room->salt.size());
    if (!m.password.empty()) room->passwordHash = Hash(room->salt, m.password);
    // Moving the unique_ptr into the map leaves the Room where it is, so this reference and the
    // pointer stored in the client stay valid.
    Room& created = *room;
    rooms_[created.key] = std::move(room);

    // Takes the client off the receivers of the listings that Flush sends.
    client.inLobby = false;
    client.room = &created;
    client.properties = std::move(m.player);
    // The creator gets number 1 and becomes the master; the next player to join gets 2.
    client.actor = created.nextActor++;
    created.members.push_back(&client);
    created.master = client.actor;
    MarkLobbyChanged(client.appVersion);
    Send(client, msg::RoomCreated{});
    Send(client, msg::JoinedRoom{Snapshot(created, client)});
}

// Takes the same time wherever the first difference lies. The length compared is that of a hash,
// so it may be called only for a room that has one; JoinRoom checks this first.
bool Relay::PasswordMatches(const Room& room, std::string_view attempt) const
{
    const std::string hashed = Hash(room.salt, attempt);
    return sodium_memcmp(hashed.data(), room.passwordHash.data(), hashed.size()) == 0;
}

void Relay::Handle(Client& client, msg::JoinRoom& m)
{
    if (client.room) return Refuse(client, Operation::JoinRoom, Code::AlreadyInRoom, "Leave the room first.");
    // Searches only the client's own application version, so a room of another version is reported
    // as not found.
    Room* room = FindRoom(client.appVersion, m.name);
    if (!room) return Refuse(client, Operation::JoinRoom, Code::RoomNotFound, "No room of that name.");
    if (!AcceptableValues(m.player, {})) return Refuse(client, Operation::JoinRoom, Code::InvalidValue, "A property cannot be stored.");
    // Closed and full rooms are refused before the password is looked at, so such tries do not
    // count as wrong passwords.
    if (!room->options.open) return Refuse(client, Operation::JoinRoom, Code::RoomClosed, "The room is closed.");
    // A maxPlayers of 0 means no limit. With 8, a player joining seven others gets in and the next
    // one is refused.
    if (room->options.maxPlayers != 0 && room->members.size() >= room->options.maxPlayers) {
        return Refuse(client, Operation::JoinRoom, Code::RoomFull, "The room is full.");
    }
    if (!room->passwordHash.empty()) {
        // Counted per account and room rather than per connection, so reconnecting does not reset
        // the count.
        Attempts& attempts = passwordAttempts_[{client.account, room->key}];
        // The period runs from the moment the count was last reset; further wrong passwords do not
        // extend it. With a limit of 3, three wrong passwords are each answered as wrong, and the
        // fourth try is refused even if it is right, until the period is over.
        if (now_ - attempts.since >= config_.passwordLockout) attempts = {0, now_};
        if (attempts.wrong >= config_.passwordAttempts) {
            return Refuse(client, Operation::JoinRoom, Code::TooManyAttempts, "Too many wrong passwords; try again later.");
        }
        if (!PasswordMatches(*room, m.password)) {
            ++attempts.wrong;
            return Refuse(client, Operation::JoinRoom, Code::WrongPassword, "Wrong password.");
        }
        // A right password clears the count. The reference attempts is dead after this line.
        passwordAttempts_.erase({client.account, room->key});
    }
    client.inLobby = false;
    client.room = room;
    client.properties = std::move(m.player);
    client.actor = room->nextActor++;
    room->members.push_back(&client);
    MarkLobbyChanged(client.appVersion);
    // Built after the client was added, so it finds itself among the members. The others learn of
    // it from the message below, which leaves the newcomer out.
    Send(client, msg::JoinedRoom{Snapshot(*room, client)});
    SendToRoom(*room, msg::PlayerEntered{{client.actor, client.nickname, client.properties}}, client.peer);
}

void Relay::Handle(Client& client, msg::LeaveRoom&)
{
    if (!client.room) return;
    // inLobby stays false, so the client must send JoinLobby again to receive listings.
    RemoveFromRoom(client);
    Send(client, msg::LeftRoom{});
}

// Shared by leaving and disconnecting; the client must be in a room. The flush also empties
// roomsWithStates_, which holds plain pointers and would otherwise keep one to a room erased
// below.
void Relay::RemoveFromRoom(Client& client)
{
    // The states on their way go out to the room as it was (it may end here).
    FlushStates();
    Room& room = *client.room;
    const std::int32_t actor = client.actor;
    // Done before anything is sent, so the leaving player gets none of the messages that follow.
    std::erase(room.members, &client);
    client.room = nullptr;
    client.actor = 0;
    client.properties.clear();
    MarkLobbyChanged(room.appVersion);
    if (room.members.empty()) {
        // Counts are kept by room key, so a later room of the same name would inherit them if they
        // stayed.
        for (auto it = passwordAttempts_.begin(); it != passwordAttempts_.end();) {
            it = it->first.second == room.key ? passwordAttempts_.erase(it) : std::next(it);
        }
        rooms_.erase(room.key);
        return;
    }
    SendToRoom(room, msg::PlayerLeft{actor});
    // Without this option the objects stay with an owner number nobody has any more: no client can
    // send states for them, and only the master can destroy them.
    if (room.options.cleanupOnLeave) {
        for (auto it = room.objects.begin(); it != room.objects.end();) {
            if (it->second.owner == actor) {
                // Sent before the erase, while the iterator still gives the id.
                SendToRoom(room, msg::ObjectDestroyed{it->first});
                it = room.objects.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (room.master == actor) {
        // Members are in joining order, so the one longest in the room takes over: of the actors
        // 1, 2 and 3, when 1 leaves, 2 becomes master.
        room.master = room.members.front()->actor;
        SendToRoom(room, msg::MasterChanged{room.master});
    }
}

void Relay::Handle(Client& client, msg::SetRoomProperties& m)
{
    Room* room = client.room;
    if (!room) return Refuse(client, Operation::SetRoomProperties, Code::NotInRoom, "Not in a room.");
    if (room->master != client.actor) {
        return Refuse(client, Operation::SetRoomProperties, Code::NotMasterClient, "Only the master client writes room properties.");
    }
    // The whole set of changes is tested first, so one bad value refuses them all and nothing is
    // stored in part.
    if (!AcceptableValues(m.changes, [room](std::string_view key) { return room->Lists(key); }) ||
        CountAfter(room->options.properties, m.changes) > MAX_PROPERTIES) {
        return Refuse(client, Operation::SetRoomProperties, Code::InvalidValue, "A room property cannot be stored.");
    }
    Merge(room->options.properties, m.changes);
    // Changes to properties the lobby does not show cause no new listing. This has to run before
    // the changes are moved into the message below.
    if (std::any_of(m.changes.begin(), m.changes.end(), [room](const auto& change) { return room->Lists(change.first); })) {
        MarkLobbyChanged(room->appVersion);
    }
    // No peer is left out, so the master that wrote the properties gets the message too.
    SendToRoom(*room, msg::RoomPropertiesChanged{std::move(m.changes)});
}

void Relay::Handle(Client& client, msg::SetRoomFlags& m)
{
    Room* room = client.room;
    if (!room) return Refuse(client, Operation::SetRoomFlags, Code::NotInRoom, "Not in a room.");
    if (room->master != client.actor) {
        return Refuse(client, Operation::SetRoomFlags, Code::NotMasterClient, "Only the master client opens or closes the room.");
    }
    room->options.open = m.open;
    // Hiding a room only takes it off the listing; JoinRoom looks at open alone, so players who
    // know the name can still join.
    room->options.visible = m.visible;
    MarkLobbyChanged(room->appVersion);
    SendToRoom(*room, msg::RoomFlagsChanged{m.open, m.visible});
}

void Relay::Handle(Client& client, msg::SetPlayerProperties& m)
{
    Room* room = client.room;
    if (!room) return Refuse(client, Operation::SetPlayerProperties, Code::NotInRoom, "Not in a room.");
    if (m.actor != client.actor) {
        return Refuse(client, Operation::SetPlayerProperties, Code::NotOwner, "A player writes only its own properties.");
    }
    if (!AcceptableValues(m.changes, {}) || CountAfter(client.properties, m.changes) > MAX_PROPERTIES) {
        return Refuse(client, Operation::SetPlayerProperties, Code::InvalidValue, "A player property cannot be stored.");
    }
    Merge(client.properties, m.changes);
    // Goes to the whole room, the writer included.
    SendToRoom(*room, msg::PlayerPropertiesChanged{client.actor, std::move(m.changes)});
}

void Relay::Handle(Client& client, msg::SetNickname& m)
{
    std::optional<std::string> nickname = CleanNickname(m.nickname);
    if (!nickname) {
        return Refuse(client, Operation::SetNickname, Code::InvalidValue,
                      fmt::format("A nickname is 1 to {0} printable characters.", MAX_NICKNAME_CHARS));
    }
    client.nickname = std::move(*nickname);
    // Outside a room nobody is told. No listing is needed either, as listings carry no nicknames.
    if (client.room) SendToRoom(*client.room, msg::NicknameChanged{client.actor, client.nickname});
}

// ---- remote calls and networked objects ----

void Relay::Handle(Client& client, msg::SendRpc& m)
{
    Room* room = client.room;
    if (!room) return Refuse(client, Operation::Rpc, Code::NotInRoom, "Not in a room.");
    // Instantiate gives objects ids above VIEWS_PER_ACTOR, because actor numbers start at 1. Lower
    // ids therefore cannot be networked objects and pass without a lookup.
    if (m.viewId >= VIEWS_PER_ACTOR && !room->objects.contains(m.viewId)) {
        return Refuse(client, Operation::Rpc, Code::InvalidValue, fmt::format("No networked object {0}.", m.viewId));
    }
    if (room->MasterOnly(m.method) && room->master != client.actor) {
        return Refuse(client, Operation::Rpc, Code::NotMasterClient, fmt::format("Only the master client calls {0}.", m.method));
    }
    // The sender's number comes from the connection, not from the message, so a player cannot call
    // in the name of another. The method is moved away here, after its last use in the checks.
    msg::RpcDelivered delivered{client.actor, m.viewId, std::move(m.method), std::move(m.payload)};
    switch (m.target) {
    case RpcTarget::Others:
    // All is delivered like Others: the caller gets no copy from the relay. Only AllViaServer
    // sends the call back to it as well.
    case RpcTarget::All: SendToRoom(*room, delivered, client.peer); break;
    case RpcTarget::AllViaServer: SendToRoom(*room, delivered); break;
    case RpcTarget::MasterClient:
        // The master may be the caller itself and then receives its own call.
        if (Client* master = room->Member(room->master)) Send(*master, delivered);
        break;
    }
}

void Relay::Handle(Client& client, msg::Instantiate& m)
{
    Room* room = client.room;
    if (!room) return Refuse(client, Operation::Instantiate, Code::NotInRoom, "Not in a room.");
    ObjectRecord& object = m.object;
    // Overwrites whatever owner the message named.
    object.owner = client.actor;
    // Each actor has its own range, both ends excluded, so players can pick ids without asking one
    // another. If VIEWS_PER_ACTOR were 1000, actor 2 could use 2001 to 2999.
    const bool inRange = object.viewId > client.actor * VIEWS_PER_ACTOR && object.viewId < (client.actor + 1) * VIEWS_PER_ACTOR;
    if (!inRange || room->objects.contains(object.viewId)) {
        return Refuse(client, Operation::Instantiate, Code::NotOwner, fmt::format("View {0} is not free for this player.", object.viewId));
    }
    if (object.prefab.empty() || !IsDisplayText(object.prefab) || !Finite(object)) {
        return Refuse(client, Operation::Instantiate, Code::InvalidValue, "The object cannot be created.");
    }
    // Counted afresh each time, so there is no counter to keep right when objects are destroyed or
    // their owner leaves.
    const auto owned = std::count_if(room->objects.begin(), room->objects.end(),
                                     [&client](const auto& entry) { return entry.second.owner == client.actor; });
    if (static_cast<std::size_t>(owned) >= config_.objectsPerPlayer) {
        return Refuse(client, Operation::Instantiate, Code::LimitReached, "Too many networked objects.");
    }
    // Later players get this record in their snapshot. Forwarded states do not change it, so it
    // keeps the position and rotation given at creation.
    room->objects[object.viewId] = object;
    SendToRoom(*room, msg::ObjectCreated{object}, client.peer);
}

void Relay::Handle(Client& client, msg::DestroyObject& m)
{
    Room* room = client.room;
    if (!room) return Refuse(client, Operation::Destroy, Code::NotInRoom, "Not in a room.");
    auto found = room->objects.find(m.viewId);
    // Not an error: the owner and the master may both destroy an object, and the second request
    // finds nothing.
    if (found == room->objects.end()) return;
    if (found->second.owner != client.actor && room->master != client.actor) {
        return Refuse(client, Operation::Destroy, Code::NotOwner, "Only the owner or the master client destroys an object.");
    }
    room->objects.erase(found);
    // The requester is left out, unlike in the clean-up after a player leaves, which tells
    // everyone still present.
    SendToRoom(*room, msg::ObjectDestroyed{m.viewId}, client.peer);
}

void Relay::Handle(Client& client, msg::SendState& m)
{
    // Sent on the reliable channel by mistake: forwarded all the same, in its own form.
    Writer w;
    w.U8(0);
    w.I32(m.viewId);
    w.Blob(m.data);
    ForwardState(client, w.bytes());
}

void Relay::ForwardState(Client& client, std::span<const std::uint8_t> bytes)
{
    ++counters_.statesIn;
    Room* room = client.room;
    // kind, view id, length, data: all but the kind byte is an entry of a batch.
    if (!room || bytes.size() < 9 || bytes.size() > 9 + MAX_STATE_BYTES) return;
    // The fixed part is 1 + 4 + 4 = 9 bytes. With 20 bytes of data a message has 29, its length
    // field must say 20, and the entry taken from it has 28.
    Reader reader(bytes.subspan(1));
    const std::int32_t viewId = reader.I32();
    const std::uint32_t length = reader.U32();
    if (length != bytes.size() - 9) return;
    auto found = room->objects.find(viewId);
    // Only the owner moves an object. States that arrive after the object was destroyed end here
    // too, without an answer.
    if (found == room->objects.end() || found->second.owner != client.actor) return;
    if (room->members.size() < 2) return;
    const std::span<const std::uint8_t> entry = bytes.subspan(1);
    // Sends the batch early when the next entry would push it past the limit, so an entry is not
    // split between two batches.
    if (room->stateCount > 0 && room->states.size() + entry.size() > MAX_STATE_BATCH_BYTES) SendRoomStates(*room);
    if (room->stateCount == 0) {
        // Empty bytes mean the room is not yet in roomsWithStates_. After an early send the five
        // header bytes remain, so the room is not entered twice.
        if (room->states.empty()) roomsWithStates_.push_back(room);
        // The kind byte and four bytes for the count, which SendRoomStates fills in.
        room->states = {KindOf<msg::StateBatch>(), 0, 0, 0, 0};
    }
    room->states.insert(room->states.end(), entry.begin(), entry.end());
    ++room->stateCount;
    counters_.statesOut += room->members.size() - 1;
}

void Relay::SendRoomStates(Room& room)
{
    // Writes the count with its lowest byte first: 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) room.states[1 + i] = static_cast<std::uint8_t>(room.stateCount >> (8 * i));
    scratch_.clear();
    // All members get the same bytes, so a sender finds its own states in the batch too, and no
    // batch has to be built per receiver.
    for (const Client* member : room.members) scratch_.push_back(member->peer);
    transport_.Deliver(scratch_, STATE_CHANNEL, room.states);
    // Keeps the header, whose presence tells ForwardState that the room is still on the list.
    room.states.resize(5);
    room.stateCount = 0;
}

void Relay::FlushStates()
{
    for (Room* room : roomsWithStates_) {
        if (room->stateCount > 0) SendRoomStates(*room);
        // Emptied completely, header included, so the next state puts the room on the list again.
        // A room whose batch already went out early only needs this step.
        room->states.clear();
    }
    roomsWithStates_.clear();
}

// Returns the serial unchanged, so the client can match the reply to its request; this works
// outside a room as well.
void Relay::Handle(Client& client, msg::Sync& m) { Send(client, msg::SyncReply{m.serial}); }

} // namespace relay
