/*
 * Turns relay messages into packet bytes and back, and checks or cleans text meant for display.
 * One Fields overload per message or record lists its parts in order; run with Out it writes them,
 * run with In it reads them, so the two directions cannot drift apart. EncodeWith puts a kind
 * byte, taken from the message's place in its variant, before the fields, and DecodeWith uses that
 * byte to choose the alternative to fill. Limits are enforced on reading alone: one failure marks
 * the Reader and the whole message is refused, never handed over in part. The text functions at
 * the end keep no state and walk UTF-8 one code point at a time.
 */
#include "platform/net/Protocol.h"

#include <utility>

namespace net {

namespace {

// Bound for the version and user name of Authenticate. A longer one is still encoded, but the
// decoder refuses the whole message.
constexpr std::size_t SHORT_TEXT_BYTES = 64;

// Writes every field of a message (Fields below reads and writes with one description).
struct Out {
    // The methods mirror those of In, which is why they take non-const references and limits they
    // do not use. Nothing is checked here: a value over its limit is written as it stands and
    // fails in the decoder of the other side.
    Writer w;
    void U8(std::uint8_t& v) { w.U8(v); }
    void Bool(bool& v) { w.Bool(v); }
    void U16(std::uint16_t& v) { w.U16(v); }
    void U32(std::uint32_t& v) { w.U32(v); }
    void I32(std::int32_t& v) { w.I32(v); }
    void F32(float& v) { w.F32(v); }
    void Text(std::string& v, std::size_t) { w.Text(v); }
    void Blob(Bytes& v, std::size_t) { w.Blob(v); }
    void Props(Properties& v) { w.Put(v); }
    void Names(std::vector<std::string>& names, std::size_t, std::size_t)
    {
        // The count takes 16 bits, so a list must stay under 65536 names; In accepts no more than
        // the maxCount given in Fields.
        w.U16(static_cast<std::uint16_t>(names.size()));
        for (const std::string& name : names) w.Text(name);
    }
    template <typename T>
    void List(std::vector<T>& list, std::size_t);
    template <typename E>
    void Enum(E& value, E)
    {
        // Sent as 16 bits whatever the enum's own width, since Code is 16 bits wide and RpcTarget
        // and Operation only 8.
        w.U16(static_cast<std::uint16_t>(value));
    }
};

// Reads them back, failing on anything beyond a limit.
struct In {
    // A failure is remembered by the reader instead of being returned, so Fields runs straight on
    // and DecodeWith looks at failed() once at the end. Values read after a failure mean nothing.
    Reader r;
    void U8(std::uint8_t& v) { v = r.U8(); }
    void Bool(bool& v) { v = r.Bool(); }
    void U16(std::uint16_t& v) { v = r.U16(); }
    void U32(std::uint32_t& v) { v = r.U32(); }
    void I32(std::int32_t& v) { v = r.I32(); }
    void F32(float& v) { v = r.F32(); }
    void Text(std::string& v, std::size_t maxBytes) { v = r.Text(maxBytes); }
    void Blob(Bytes& v, std::size_t maxBytes) { v = r.Blob(maxBytes); }
    void Props(Properties& v) { v = r.GetProperties(MAX_PROPERTIES, MAX_KEY_BYTES, MAX_TEXT_BYTES); }
    void Names(std::vector<std::string>& names, std::size_t maxCount, std::size_t maxBytes)
    {
        const std::size_t count = r.U16();
        // An excessive count fails before any name is stored, and the loop condition then stops it
        // at once. The same test ends the loop at the first name that cannot be read.
        if (count > maxCount) r.Fail();
        for (std::size_t i = 0; i < count && !r.failed(); ++i) names.push_back(r.Text(maxBytes));
    }
    template <typename T>
    void List(std::vector<T>& list, std::size_t maxCount);
    // Values above last are refused.
    template <typename E>
    void Enum(E& value, E last)
    {
        // Only the upper end is tested, so a gap in the numbering passes: a Code of 7 is accepted
        // here and CodeName calls it "Unknown".
        const std::uint16_t raw = r.U16();
        if (raw > static_cast<std::uint16_t>(last)) r.Fail();
        value = static_cast<E>(raw);
    }
};

// The order of these calls is the order of the bytes. Adding, removing or moving one changes the
// format for both directions at once, and a peer built with the old order would misread what
// follows.
template <typename Io>
void Fields(Io& io, RoomOptions& m)
{
    io.U8(m.maxPlayers);
    io.Bool(m.visible);
    io.Bool(m.open);
    io.Bool(m.cleanupOnLeave);
    io.Props(m.properties);
    io.Names(m.lobbyKeys, MAX_NAME_LIST, MAX_KEY_BYTES);
    io.Names(m.masterOnlyCalls, MAX_NAME_LIST, MAX_METHOD_BYTES);
}

template <typename Io>
void Fields(Io& io, RoomListing& m)
{
    io.Text(m.name, MAX_ROOM_NAME_BYTES);
    io.U8(m.playerCount);
    io.U8(m.maxPlayers);
    io.Bool(m.open);
    io.Props(m.properties);
}

template <typename Io>
void Fields(Io& io, Member& m)
{
    io.I32(m.actor);
    io.Text(m.nickname, MAX_TEXT_BYTES);
    io.Props(m.properties);
}

// Position and rotation are seven floats in a row without a count, as both arrays have a fixed
// size.
template <typename Io>
void Fields(Io& io, ObjectRecord& m)
{
    io.I32(m.viewId);
    io.I32(m.owner);
    io.Text(m.prefab, MAX_PREFAB_BYTES);
    for (float& c : m.position) io.F32(c);
    for (float& c : m.rotation) io.F32(c);
    io.U8(m.group);
}

// Here open goes before visible, while RoomOptions puts visible first. Both are plain bools, so
// swapping them would still decode and only exchange the two flags.
template <typename Io>
void Fields(Io& io, RoomSnapshot& m)
{
    io.Text(m.name, MAX_ROOM_NAME_BYTES);
    io.U8(m.maxPlayers);
    io.Bool(m.open);
    io.Bool(m.visible);
    io.Props(m.properties);
    io.I32(m.master);
    io.I32(m.localActor);
    io.List(m.members, MAX_LIST_ENTRIES);
    io.List(m.objects, MAX_LIST_ENTRIES);
}

// Defined apart from the struct, after the record overloads. Overloads further down, such as the
// one for msg::StateEntry, are found too, because the io argument belongs to the same namespace
// and the lookup is repeated on instantiation.
template <typename T>
void Out::List(std::vector<T>& list, std::size_t)
{
    w.U32(static_cast<std::uint32_t>(list.size()));
    for (T& entry : list) Fields(*this, entry);
}

template <typename T>
void In::List(std::vector<T>& list, std::size_t maxCount)
{
    const std::size_t count = r.U32();
    // A count of 5000 against MAX_LIST_ENTRIES (4096) fails here and no entry is created. With an
    // acceptable count the entries are added one at a time, so a packet that ends early stops the
    // growth at the entry that failed.
    if (count > maxCount) r.Fail();
    for (std::size_t i = 0; i < count && !r.failed(); ++i) Fields(*this, list.emplace_back());
}

// ---- client messages ----
template <typename Io>
void Fields(Io& io, msg::Authenticate& m)
{
    io.U16(m.protocol);
    io.Text(m.appVersion, SHORT_TEXT_BYTES);
    io.Text(m.username, SHORT_TEXT_BYTES);
    io.Text(m.token, MAX_TOKEN_BYTES);
    io.Text(m.nickname, MAX_TEXT_BYTES);
}
// No fields: the kind byte is the whole message, and a packet with anything after it is refused by
// the atEnd test in DecodeWith.
template <typename Io>
void Fields(Io&, msg::JoinLobby&)
{
}
template <typename Io>
void Fields(Io& io, msg::CreateRoom& m)
{
    io.Text(m.name, MAX_ROOM_NAME_BYTES);
    Fields(io, m.options);
    io.Text(m.password, MAX_PASSWORD_BYTES);
    io.Props(m.player);
}
template <typename Io>
void Fields(Io& io, msg::JoinRoom& m)
{
    io.Text(m.name, MAX_ROOM_NAME_BYTES);
    io.Text(m.password, MAX_PASSWORD_BYTES);
    io.Props(m.player);
}
template <typename Io>
void Fields(Io&, msg::LeaveRoom&)
{
}
template <typename Io>
void Fields(Io& io, msg::SetRoomProperties& m)
{
    io.Props(m.changes);
}
template <typename Io>
void Fields(Io& io, msg::SetRoomFlags& m)
{
    io.Bool(m.open);
    io.Bool(m.visible);
}
template <typename Io>
void Fields(Io& io, msg::SetPlayerProperties& m)
{
    io.I32(m.actor);
    io.Props(m.changes);
}
template <typename Io>
void Fields(Io& io, msg::SetNickname& m)
{
    io.Text(m.nickname, MAX_TEXT_BYTES);
}
template <typename Io>
void Fields(Io& io, msg::SendRpc& m)
{
    io.I32(m.viewId);
    io.Text(m.method, MAX_METHOD_BYTES);
    // The second argument is the highest target accepted. A target added after MasterClient is
    // refused until it is named here.
    io.Enum(m.target, RpcTarget::MasterClient);
    io.Blob(m.payload, MAX_PAYLOAD_BYTES);
}
template <typename Io>
void Fields(Io& io, msg::Instantiate& m)
{
    Fields(io, m.object);
}
template <typename Io>
void Fields(Io& io, msg::DestroyObject& m)
{
    io.I32(m.viewId);
}
template <typename Io>
void Fields(Io& io, msg::SendState& m)
{
    io.I32(m.viewId);
    io.Blob(m.data, MAX_STATE_BYTES);
}
template <typename Io>
void Fields(Io& io, msg::Sync& m)
{
    io.U32(m.serial);
}

// ---- relay messages ----
template <typename Io>
void Fields(Io& io, msg::AuthResult& m)
{
    // Names the last Code; a code added beyond it must be put here and in OperationFailed below,
    // or messages carrying it are refused.
    io.Enum(m.code, Code::LimitReached);
    io.Text(m.message, MAX_TEXT_BYTES);
}
template <typename Io>
void Fields(Io&, msg::LobbyJoined&)
{
}
template <typename Io>
void Fields(Io& io, msg::RoomList& m)
{
    io.List(m.rooms, MAX_LIST_ENTRIES);
    io.I32(m.stats.rooms);
    io.I32(m.stats.playersInRooms);
    io.I32(m.stats.playersNotInRooms);
}
template <typename Io>
void Fields(Io&, msg::RoomCreated&)
{
}
template <typename Io>
void Fields(Io& io, msg::OperationFailed& m)
{
    // As with the codes, this is the last Operation and has to follow the enum when it grows.
    io.Enum(m.operation, Operation::Destroy);
    io.Enum(m.code, Code::LimitReached);
    io.Text(m.message, MAX_TEXT_BYTES);
}
template <typename Io>
void Fields(Io& io, msg::JoinedRoom& m)
{
    Fields(io, m.room);
}
template <typename Io>
void Fields(Io& io, msg::PlayerEntered& m)
{
    Fields(io, m.member);
}
template <typename Io>
void Fields(Io& io, msg::PlayerLeft& m)
{
    io.I32(m.actor);
}
template <typename Io>
void Fields(Io& io, msg::MasterChanged& m)
{
    io.I32(m.actor);
}
template <typename Io>
void Fields(Io& io, msg::RoomPropertiesChanged& m)
{
    io.Props(m.changes);
}
template <typename Io>
void Fields(Io& io, msg::RoomFlagsChanged& m)
{
    io.Bool(m.open);
    io.Bool(m.visible);
}
template <typename Io>
void Fields(Io& io, msg::PlayerPropertiesChanged& m)
{
    io.I32(m.actor);
    io.Props(m.changes);
}
template <typename Io>
void Fields(Io& io, msg::NicknameChanged& m)
{
    io.I32(m.actor);
    io.Text(m.nickname, MAX_TEXT_BYTES);
}
template <typename Io>
void Fields(Io& io, msg::RpcDelivered& m)
{
    io.I32(m.sender);
    io.I32(m.viewId);
    io.Text(m.method, MAX_METHOD_BYTES);
    io.Blob(m.payload, MAX_PAYLOAD_BYTES);
}
template <typename Io>
void Fields(Io& io, msg::ObjectCreated& m)
{
    Fields(io, m.object);
}
template <typename Io>
void Fields(Io& io, msg::ObjectDestroyed& m)
{
    io.I32(m.viewId);
}
// Must keep the same fields in the same order as msg::SendState, because the relay copies those
// bytes into a batch without decoding them.
template <typename Io>
void Fields(Io& io, msg::StateEntry& m)
{
    io.I32(m.viewId);
    io.Blob(m.data, MAX_STATE_BYTES);
}
template <typename Io>
void Fields(Io& io, msg::StateBatch& m)
{
    io.List(m.states, MAX_LIST_ENTRIES);
}
template <typename Io>
void Fields(Io&, msg::LeftRoom&)
{
}
template <typename Io>
void Fields(Io& io, msg::SyncReply& m)
{
    io.U32(m.serial);
}

// The kind is the first kind plus the index in the variant: SendState, at index 12, becomes 13,
// and JoinedRoom, at index 5, becomes 106. Inserting an alternative anywhere but at the end
// therefore renumbers all that follow it.
template <typename Variant>
Bytes EncodeWith(const Variant& message, std::uint8_t firstKind)
{
    Out out;
    out.w.U8(static_cast<std::uint8_t>(firstKind + message.index()));
    // The const is cast away only because Fields shares its signature with the reading side; Out
    // does not modify what it is given.
    std::visit([&out](const auto& m) { Fields(out, const_cast<std::decay_t<decltype(m)>&>(m)); }, message);
    return out.w.Take();
}

// The index sequence unrolls into one comparison per alternative. The one that matches is created
// with its default values inside the optional, then filled from the packet.
template <typename Variant, std::size_t... I>
std::optional<Variant> DecodeWith(std::span<const std::uint8_t> bytes, std::uint8_t firstKind, std::index_sequence<I...>)
{
    In in{Reader(bytes)};
    const std::uint8_t kind = in.r.U8();
    std::optional<Variant> message;
    // A kind below firstKind turns into a huge index: 0 - 1 becomes the largest size_t. It matches
    // no alternative, just like a kind past the last one, and message stays empty.
    const std::size_t index = static_cast<std::size_t>(kind - firstKind);
    ((index == I ? Fields(in, std::get<I>(message.emplace(std::in_place_index<I>))) : void()), ...);
    // Bytes left over are an error as well, so a packet with more fields than this side knows is
    // refused instead of being read halfway.
    if (!message || in.r.failed() || !in.r.atEnd()) return std::nullopt;
    return message;
}

} // namespace

// The names are for logs. Having no default in the switch lets a compiler warn when a new code is
// missing; a number without an enumerator falls through to "Unknown".
std::string_view CodeName(Code code)
{
    switch (code) {
    case Code::Ok: return "Ok";
    case Code::InvalidMessage: return "InvalidMessage";
    case Code::NotAuthenticated: return "NotAuthenticated";
    case Code::AuthenticationFailed: return "AuthenticationFailed";
    case Code::WrongProtocol: return "WrongProtocol";
    case Code::RoomIdTaken: return "RoomIdTaken";
    case Code::RoomNotFound: return "RoomNotFound";
    case Code::RoomFull: return "RoomFull";
    case Code::RoomClosed: return "RoomClosed";
    case Code::WrongPassword: return "WrongPassword";
    case Code::TooManyAttempts: return "TooManyAttempts";
    case Code::AlreadyInRoom: return "AlreadyInRoom";
    case Code::NotInRoom: return "NotInRoom";
    case Code::NotMasterClient: return "NotMasterClient";
    case Code::NotOwner: return "NotOwner";
    case Code::InvalidValue: return "InvalidValue";
    case Code::LimitReached: return "LimitReached";
    }
    return "Unknown";
}

Bytes Encode(const ClientMessage& message) { return EncodeWith(message, CLIENT_FIRST_KIND); }
Bytes Encode(const ServerMessage& message) { return EncodeWith(message, SERVER_FIRST_KIND); }

std::optional<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> bytes)
{
    return DecodeWith<ClientMessage>(bytes, CLIENT_FIRST_KIND, std::make_index_sequence<std::variant_size_v<ClientMessage>>{});
}

std::optional<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> bytes)
{
    return DecodeWith<ServerMessage>(bytes, SERVER_FIRST_KIND, std::make_index_sequence<std::variant_size_v<ServerMessage>>{});
}

// Counts the bytes that are not continuation bytes (10xxxxxx): the two bytes C3 A9 count as one
// character. It does not validate, so the result is meaningful only for text that passed
// IsDisplayText.
std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

namespace {

// The code point at text[i] and its length in bytes; 0 bytes for a malformed sequence, an
// overlong form, a surrogate or a point beyond Unicode.
std::pair<std::uint32_t, std::size_t> NextCodePoint(std::string_view text, std::size_t i)
{
    // The caller guarantees i < text.size(). The high bits of the lead byte give the length, its
    // low bits the first part of the point.
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::uint32_t point = 0;
    std::size_t length = 0;
    if (lead < 0x80) {
        return {lead, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        point = lead & 0x1F;
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        point = lead & 0x0F;
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        point = lead & 0x07;
        length = 4;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text is malformed; this test also keeps the loop below
    // within the text.
    if (i + length > text.size()) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
        // 0x20AC.
        point = (point << 6) | (next & 0x3F);
    }
    // The smallest point that needs each length, indexed by the length. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong; entries 0 and 1 are padding, since single bytes have
    // returned above.
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return {0, 0};
    return {point, length};
}

// C0 and C1 controls and DEL.
bool IsControl(std::uint32_t point) { return point < 0x20 || (point >= 0x7F && point < 0xA0); }

} // namespace

// Empty text passes, so a caller that needs a visible name must test for emptiness itself.
bool IsDisplayText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto [point, length] = NextCodePoint(text, i);
        if (length == 0 || IsControl(point)) return false;
        i += length;
    }
    return true;
}

// Control characters vanish without a space in their place, so "a", a line break and "b" give
// "ab".
std::string DisplayTextOf(std::string_view text, std::size_t maxCharacters)
{
    std::string clean;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto [point, length] = NextCodePoint(text, i);
        if (length == 0) {
            // Moves on by a single byte, so a valid character right after a broken one is still
            // found.
            ++i;
            continue;
        }
        // Leading spaces are skipped while nothing has been kept, and neither they nor dropped
        // characters count towards the limit.
        if (!IsControl(point) && !(point == ' ' && clean.empty())) {
            // The limit applies before the trailing spaces go, so the result can be shorter than
            // allowed: "ab  cd" cut to 3 gives "ab" and a space, then "ab".
            if (characters == maxCharacters) break;
            clean.append(text.substr(i, length));
            ++characters;
        }
        i += length;
    }
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    return clean;
}

} // namespace net
