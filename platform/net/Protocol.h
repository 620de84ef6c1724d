#pragma once

// The messages between zorvex-relay and its clients, and their byte form. Channel 0 of the ENet
// connection is reliable and ordered and carries everything but the state streams, which go
// unreliable and sequenced on channel 1 (a late block is dropped, never delivered out of order).
//
// Every message is one ENet packet: a kind byte, then its fields in declared order (Wire.h).
// Decode refuses a packet that is short, too long, of an unknown kind or over a limit below.

#include "platform/net/Values.h"
#include "platform/net/Wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace net {

inline constexpr std::uint16_t PROTOCOL_VERSION = 1;
// The relay's application id, for which the backend signs the multiplayer token.
inline constexpr std::string_view DEFAULT_APP_ID = "zv2-relay";
inline constexpr std::uint8_t RELIABLE_CHANNEL = 0;
inline constexpr std::uint8_t STATE_CHANNEL = 1;
inline constexpr std::size_t CHANNEL_COUNT = 2;

// Limits every peer keeps to (the relay refuses beyond them).
inline constexpr std::size_t MAX_KEY_BYTES = 32;
inline constexpr std::size_t MAX_TEXT_BYTES = 4096;
inline constexpr std::size_t MAX_PROPERTIES = 64;
inline constexpr std::size_t MAX_ROOM_NAME_BYTES = 128;
inline constexpr std::size_t MAX_PASSWORD_BYTES = 64;
inline constexpr std::size_t MAX_METHOD_BYTES = 64;
inline constexpr std::size_t MAX_PAYLOAD_BYTES = 8192;
inline constexpr std::size_t MAX_STATE_BYTES = 1024;
// A batch of states is split beyond this, so that it fits one datagram.
inline constexpr std::size_t MAX_STATE_BATCH_BYTES = 1300;
inline constexpr std::size_t MAX_PREFAB_BYTES = 128;
inline constexpr std::size_t MAX_TOKEN_BYTES = 512;
inline constexpr std::size_t MAX_NAME_LIST = 32;
inline constexpr std::size_t MAX_LIST_ENTRIES = 4096;
// Characters (code points) of a nickname, and of a text a room lists in the lobby.
inline constexpr std::size_t MAX_NICKNAME_CHARS = 24;
inline constexpr std::size_t MAX_LISTED_TEXT_CHARS = 64;
// View ids: below VIEWS_PER_ACTOR a view belongs to the scene (the same on every client);
// actor n owns n * VIEWS_PER_ACTOR .. (n + 1) * VIEWS_PER_ACTOR - 1.
inline constexpr std::int32_t VIEWS_PER_ACTOR = 1000;

enum class Code : std::uint16_t {
    Ok = 0,
    InvalidMessage = 1,
    NotAuthenticated = 2,
    AuthenticationFailed = 3,
    WrongProtocol = 4,
    RoomIdTaken = 10,
    RoomNotFound = 11,
    RoomFull = 12,
    RoomClosed = 13,
    WrongPassword = 14,
    TooManyAttempts = 15,
    AlreadyInRoom = 16,
    NotInRoom = 17,
    NotMasterClient = 20,
    NotOwner = 21,
    InvalidValue = 22,
    LimitReached = 23,
};
std::string_view CodeName(Code code);

enum class Operation : std::uint8_t {
    Authenticate = 1,
    CreateRoom,
    JoinRoom,
    LeaveRoom,
    SetRoomProperties,
    SetRoomFlags,
    SetPlayerProperties,
    SetNickname,
    Rpc,
    Instantiate,
    Destroy,
};

// Who receives a remote call. All: the sender runs it at once and the others get it; AllViaServer:
// the relay delivers it to every member, the sender too, in one order for all.
enum class RpcTarget : std::uint8_t { Others = 0, All = 1, AllViaServer = 2, MasterClient = 3 };

using Vector3Data = std::array<float, 3>;
using QuaternionData = std::array<float, 4>;

struct RoomOptions {
    std::uint8_t maxPlayers = 0;
    bool visible = true;
    bool open = true;
    // A leaver's networked objects leave the room with it.
    bool cleanupOnLeave = true;
    Properties properties;
    // The keys of properties the lobby's room list carries.
    std::vector<std::string> lobbyKeys;
    // Remote calls the relay takes only from the master client.
    std::vector<std::string> masterOnlyCalls;
};

struct RoomListing {
    std::string name;
    std::uint8_t playerCount = 0;
    std::uint8_t maxPlayers = 0;
    bool open = true;
    Properties properties; // the lobby-listed ones
};

struct LobbyStats {
    std::int32_t rooms = 0;
    std::int32_t playersInRooms = 0;
    std::int32_t playersNotInRooms = 0;
};

struct Member {
    std::int32_t actor = 0;
    std::string nickname;
    Properties properties;
};

struct ObjectRecord {
    std::int32_t viewId = 0;
    std::int32_t owner = 0;
    std::string prefab;
    Vector3Data position{};
    QuaternionData rotation{0, 0, 0, 1};
    std::uint8_t group = 0;
};

struct RoomSnapshot {
    std::string name;
    std::uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Properties properties;
    std::int32_t master = 0;
    std::int32_t localActor = 0;
    std::vector<Member> members; // in joining order
    std::vector<ObjectRecord> objects;
};

namespace msg {

// ---- client to relay ----
struct Authenticate {
    std::uint16_t protocol = PROTOCOL_VERSION;
    std::string appVersion;
    std::string username;
    std::string token;
    std::string nickname;
};
struct JoinLobby {};
struct CreateRoom {
    std::string name;
    RoomOptions options;
    // Empty for a public room. The relay keeps it to itself and checks joiners against it.
    std::string password;
    // The creator's player properties as the room receives them.
    Properties player;
};
struct JoinRoom {
    std::string name;
    std::string password;
    Properties player;
};
struct LeaveRoom {};
struct SetRoomProperties {
    Properties changes;
};
struct SetRoomFlags {
    bool open = true;
    bool visible = true;
};
struct SetPlayerProperties {
    std::int32_t actor = 0;
    Properties changes;
};
struct SetNickname {
    std::string nickname;
};
struct SendRpc {
    std::int32_t viewId = 0;
    std::string method;
    RpcTarget target = RpcTarget::Others;
    Bytes payload;
};
struct Instantiate {
    ObjectRecord object; // its owner is the sender, whatever it says
};
struct DestroyObject {
    std::int32_t viewId = 0;
};
struct SendState {
    std::int32_t viewId = 0;
    Bytes data;
};
struct Sync {
    std::uint32_t serial = 0;
};

// ---- relay to client ----
struct AuthResult {
    Code code = Code::Ok;
    std::string message;
};
struct LobbyJoined {};
struct RoomList {
    std::vector<RoomListing> rooms;
    LobbyStats stats;
};
struct RoomCreated {};
struct OperationFailed {
    Operation operation = Operation::CreateRoom;
    Code code = Code::Ok;
    std::string message;
};
struct JoinedRoom {
    RoomSnapshot room;
};
struct PlayerEntered {
    Member member;
};
struct PlayerLeft {
    std::int32_t actor = 0;
};
struct MasterChanged {
    std::int32_t actor = 0;
};
struct RoomPropertiesChanged {
    Properties changes;
};
struct RoomFlagsChanged {
    bool open = true;
    bool visible = true;
};
struct PlayerPropertiesChanged {
    std::int32_t actor = 0;
    Properties changes;
};
struct NicknameChanged {
    std::int32_t actor = 0;
    std::string nickname;
};
struct RpcDelivered {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::string method;
    Bytes payload;
};
struct ObjectCreated {
    ObjectRecord object;
};
struct ObjectDestroyed {
    std::int32_t viewId = 0;
};
struct StateEntry {
    std::int32_t viewId = 0;
    Bytes data;
};
// The states the relay received for one receiver in one interval. An entry's bytes are those of
// a SendState after its kind byte, so the relay forwards them as they came.
struct StateBatch {
    std::vector<StateEntry> states;
};
struct LeftRoom {};
struct SyncReply {
    std::uint32_t serial = 0;
};

} // namespace msg

using ClientMessage = std::variant<msg::Authenticate, msg::JoinLobby, msg::CreateRoom, msg::JoinRoom, msg::LeaveRoom,
                                   msg::SetRoomProperties, msg::SetRoomFlags, msg::SetPlayerProperties, msg::SetNickname,
                                   msg::SendRpc, msg::Instantiate, msg::DestroyObject, msg::SendState, msg::Sync>;
using ServerMessage =
    std::variant<msg::AuthResult, msg::LobbyJoined, msg::RoomList, msg::RoomCreated, msg::OperationFailed, msg::JoinedRoom,
                 msg::PlayerEntered, msg::PlayerLeft, msg::MasterChanged, msg::RoomPropertiesChanged, msg::RoomFlagsChanged,
                 msg::PlayerPropertiesChanged, msg::NicknameChanged, msg::RpcDelivered, msg::ObjectCreated,
                 msg::ObjectDestroyed, msg::StateBatch, msg::LeftRoom, msg::SyncReply>;

namespace detail {
template <typename T, typename Variant>
struct IsAlternative;
template <typename T, typename... Ts>
struct IsAlternative<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};
template <typename T, typename Variant, std::size_t I = 0>
constexpr std::size_t IndexIn()
{
    if constexpr (std::is_same_v<T, std::variant_alternative_t<I, Variant>>) {
        return I;
    } else {
        return IndexIn<T, Variant, I + 1>();
    }
}
} // namespace detail

// The first byte of a message's encoded form: client messages from 1, relay messages from 101.
inline constexpr std::uint8_t CLIENT_FIRST_KIND = 1;
inline constexpr std::uint8_t SERVER_FIRST_KIND = 101;
template <typename T>
constexpr std::uint8_t KindOf()
{
    if constexpr (detail::IsAlternative<T, ClientMessage>::value) {
        return static_cast<std::uint8_t>(CLIENT_FIRST_KIND + detail::IndexIn<T, ClientMessage>());
    } else {
        return static_cast<std::uint8_t>(SERVER_FIRST_KIND + detail::IndexIn<T, ServerMessage>());
    }
}

Bytes Encode(const ClientMessage& message);
Bytes Encode(const ServerMessage& message);
std::optional<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> bytes);
std::optional<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> bytes);

// True for text that is valid UTF-8 without control characters (what a room may show players).
bool IsDisplayText(std::string_view text);
// The text made fit to show: malformed bytes and control characters dropped, leading and
// trailing spaces trimmed, at most maxCharacters characters.
std::string DisplayTextOf(std::string_view text, std::size_t maxCharacters);
// Code points of valid UTF-8 text.
std::size_t CharacterCount(std::string_view text);

} // namespace net
