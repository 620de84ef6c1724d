/*
 * Runs the multiplayer connection and its rooms, and turns the relay client's callbacks into
 * screen changes, events and log lines. ConnectToPhoton stores the login and starts
 * ConnectionRoutine, which waits for internet, gets the client from Client() and connects;
 * OnDisconnected starts the same routine again while retrying is allowed. Room and player state
 * travels as keyed properties: CreateRoom and SetupDefaultProperties write them, ToRaceRoom and
 * Participant read them back, so key and value type must agree on both sides. A few flags and
 * passwords carry state between a request and its callback, and must be cleared on each way out.
 */
#include "online/PhotonManager.h"

#include "foundation/EnumHelpers.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/SwitchUserManager.h"
#include "foundation/TimingHelpers.h"
#include "online/MultiPlayerLobbyUI.h"
#include "online/MultiPlayerWaitingRoomUI.h"
#include "online/OnlineText.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace Helpers = KVD::Util::Helpers;
using Screen = UIManager::UIScreen;

namespace {

ApplicationManager* App() { return ApplicationManager::Instance(); }

// The pointer leads into the preferences manager's own data, so fetch it afresh instead of keeping
// it. It is null while there is no such manager.
PlayerPreferences::SettingsData* Settings()
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    return prefs ? &prefs->Prefs.Settings : nullptr;
}

Screen CurrentScreen()
{
    UIManager* screens = UIManager::Instance();
    return screens ? screens->CurrentUIScreen() : Screen::None;
}

void ShowScreen(Screen screen)
{
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(screen);
}

// Reads an enum that was stored as a 32-bit integer. The result is empty if the key is absent,
// holds another type, or carries a number that belongs to no member. Comparing with the member
// list matters because the values come from other clients, and a bare cast would let a number
// through that no code expects.
template <typename E>
std::optional<E> MemberOf(const net::Properties& properties, std::string_view key)
{
    const std::int32_t* raw = net::Get<std::int32_t>(properties, key);
    if (!raw) return std::nullopt;
    for (const auto& member : zorvex::EnumMembers<E>()) {
        if (static_cast<std::int32_t>(member.value) == *raw) return member.value;
    }
    return std::nullopt;
}

std::string MinutesSeconds(std::chrono::system_clock::time_point at)
{
    // The remainder drops whole hours, since the log line has only minutes and seconds. For
    // example, 125042 ms past the hour gives 2 minutes, 5 seconds and 42 ms, shown as "02:05.042".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 3600000;
    return fmt::format("{0:02}:{1:02}.{2:03}", ms / 60000, (ms / 1000) % 60, ms % 1000);
}

std::string LoadingStateName(const net::Properties& properties)
{
    const std::int32_t* state = net::Get<std::int32_t>(properties, PhotonManager::LOADING_READY_KEY);
    // Also the result when the key is there but does not hold a 32-bit integer.
    if (!state) return "KeyNotFound";
    switch (static_cast<LoadingScreenUI::MultiplayerLoadingState>(*state)) {
    case LoadingScreenUI::MultiplayerLoadingState::Connecting: return "Connecting";
    case LoadingScreenUI::MultiplayerLoadingState::Loading: return "Loading";
    case LoadingScreenUI::MultiplayerLoadingState::Loaded: return "Loaded";
    case LoadingScreenUI::MultiplayerLoadingState::Activated: return "Activated";
    case LoadingScreenUI::MultiplayerLoadingState::Spawned: return "Spawned";
    case LoadingScreenUI::MultiplayerLoadingState::Disconnected: return "Disconnected";
    }
    // A number outside the known states is logged as it is.
    return std::to_string(*state);
}

} // namespace

// ConnectionRoutine hands this to the client when it connects.
std::string PhotonManager::AppVersion()
{
    return fmt::format("{0}_{1}", GameConstants::ENVIRONMENT, GameConstants::PHOTON_VERSION_NUMBER);
}

// The events outlive any one scene; an engine reset (a test's) empties them.
#define ZORVEX_STATIC_EVENT(Name, ...)                                       \
    engine::Event<__VA_ARGS__>& PhotonManager::Name()                       \
    {                                                                        \
        static engine::Event<__VA_ARGS__> event;                             \
        static engine::Event<>::Subscription reset =                         \
            engine::Engine::onReset().Subscribe([] { event.Clear(); });      \
        return event;                                                        \
    }
// Each accessor makes its event on the first call, together with a single reset subscription;
// later calls return that same event, so subscribers and senders always meet.
ZORVEX_STATIC_EVENT(OnJoinedLobbyEvent)
ZORVEX_STATIC_EVENT(OnJoinedRoomEvent, const KVDRaceRoom&)
ZORVEX_STATIC_EVENT(OnOtherPlayerLeftEvent, const PhotonManager::Player&)
ZORVEX_STATIC_EVENT(OnOtherPlayerJoinedEvent, const PhotonManager::Player&)
#undef ZORVEX_STATIC_EVENT

// ---- life ----

void PhotonManager::Awake()
{
    KVDPunSingleton<PhotonManager>::Awake();
    // sodium_init returns 1 if the library was already started, so only a negative result is a
    // failure.
    if (sodium_init() < 0) engine::Log::Error("The cryptography library could not start.");
}

void PhotonManager::OnDestroy()
{
    // The coroutine is stopped and the view detached first, while the client they may use still
    // exists; the client itself goes later, with the members.
    Helpers::TimingHelpers::CleanlyKillCoroutine(_waitForDataThenRemoveRankPointCoroutineHandle);
    if (_photonView) _photonView->Detach();
    SetRelayClient(nullptr);
}

// Creates the client on first use and returns it. Do not hold on to the reference across waits:
// ConnectionRoutine can replace the client when the relay address changes.
net::RelayClient& PhotonManager::Client()
{
    if (!_client) {
        _client = std::make_unique<net::RelayClient>(RelaySettings);
        // The connection outlives 10 s in the background.
        _client->SetKeepAliveInBackground(10.0f);
        // Built on a reference to the client, so it must be released before the client is.
        _networkObjects = std::make_unique<net::NetworkObjects>(*_client);
        SetRelayClient(_client.get());
        // The view and its handlers are made once and outlive a replaced client. Only the Attach
        // below is repeated for a new client, so no handler is registered twice.
        if (!_photonView) {
            _photonView = &gameObject().AddComponent<net::NetworkView>();
            _photonView->ViewID = PHOTON_VIEW_ID;
            _photonView->AddRpc(std::string(START_RACE_RPC),
                                [this](const net::RpcInfo&, std::span<const std::uint8_t> payload) { StartRace_RPC(payload); });
            // This handler takes the call's info and ignores the payload; the other handlers
            // registered here do the opposite.
            _photonView->AddRpc(std::string(END_OF_GAME_MESSAGE_RPC),
                                [this](const net::RpcInfo& info, std::span<const std::uint8_t>) { EndOfGameMessage_RPC(info); });
            _photonView->AddRpc(std::string(BROADCAST_END_OF_GAME_MESSAGE_RESULT_RPC),
                                [this](const net::RpcInfo&, std::span<const std::uint8_t> payload) {
                                    BroadcastEndOfGameMessageResult_RPC(payload);
                                });
            _photonView->AddRpc(std::string(RESTART_GAME_FLOW_TRIGGER_RPC),
                                [this](const net::RpcInfo&, std::span<const std::uint8_t> payload) {
                                    RestartGameFlowTrigger_RPC(payload);
                                });
            AddRaceCarRpcs();
        }
        // Attached only after the handlers are registered, so no call can reach the view before it
        // knows the names.
        _photonView->Attach(*_client);
    }
    return *_client;
}

// Asking for the counts does not create a client, as Client() would; before the first connection
// the result is a default record.
net::LobbyStats PhotonManager::OnlineCounts() const { return _client ? _client->Counts() : net::LobbyStats{}; }

void PhotonManager::SendCustomEvent(std::string_view name, const EventParameters& parameters) const
{
    if (neighbours.sendCustomEvent) neighbours.sendCustomEvent(name, parameters);
}

void PhotonManager::RefreshWaitingRoomRaceName() const
{
    if (MultiPlayerWaitingRoomUI* room = MultiPlayerWaitingRoomUI::Current()) room->RefreshRaceName();
}

// ---- connection ----

void PhotonManager::ConnectToPhoton(const std::string& account, const std::string& token)
{
    // Port 0 means no relay is configured, so nothing is stored and no routine starts.
    if (RelaySettings.port == 0) {
        engine::Log::Warning("No multiplayer relay is set, so online races are not available.");
        return;
    }
    // Stored because the routine reads them only after its waits, and because a reconnect uses
    // them again.
    _account = account;
    _getPhotonAuthenticationTokenResult = token;
    StartConnectionRoutine();
}

void PhotonManager::StartConnectionRoutine()
{
    // Ending the earlier routine keeps a single attempt running; a new login during the wait
    // starts over with the new token.
    _connectionRoutine.Stop();
    _connectionRoutine = StartCoroutine(ConnectionRoutine());
}

engine::Routine PhotonManager::ConnectionRoutine()
{
    // The first check comes after 2 seconds and further ones every 4. If internet returns 5
    // seconds after the start, the check at 2 fails and the one at 6 lets the routine go on.
    co_await engine::WaitForSeconds(2.0f);
    while (!App() || !App()->HasInternet()) {
        co_await engine::WaitForSeconds(4.0f);
        engine::Log::Message("Internet status is not available will retry connection in a few seconds.");
    }
    co_await engine::NextFrame();
    // A new relay address takes effect from the next connection.
    if (_client && _client->State() == net::ClientState::Disconnected &&
        (_client->settings().host != RelaySettings.host || _client->settings().port != RelaySettings.port)) {
        // Everything that refers to the old client is released before the client: first the view,
        // then the base class's pointer, then the network objects. This happens only while
        // disconnected, so a live connection is not torn down. Client() then builds a new one from
        // the current settings.
        if (_photonView) _photonView->Detach();
        SetRelayClient(nullptr);
        _networkObjects.reset();
        _client.reset();
    }
    net::RelayClient& client = Client();
    const PlayerPreferences::SettingsData* settings = Settings();
    // The account from the login comes first, then the id saved in the preferences, then an empty
    // string. It is read after the waits, so a change made meanwhile counts.
    const std::string account = !_account.empty() ? _account : settings && settings->PlayFabId ? *settings->PlayFabId : std::string();
    client.SetAuthValues(account, _getPhotonAuthenticationTokenResult);
    client.autoJoinLobby = true;
    // A false result means the attempt did not start. It is only logged; no new attempt is planned
    // from here.
    if (!client.ConnectUsingSettings(AppVersion())) {
        engine::Log::Warning("Not connecting to the multiplayer service at {0}: {1}.", client.ServerAddress(),
                             net::StateName(client.State()));
    }
}

void PhotonManager::DisconnectFromPhoton()
{
    // Cleared before disconnecting, because OnDisconnected reads it and would otherwise start a
    // new connection. Stopping the routine also ends an attempt that is still waiting for
    // internet.
    _shouldRetryReconnectToPhoton = false;
    _connectionRoutine.Stop();
    if (_client) _client->Disconnect();
    engine::Log::Warning("Disconnected from the multiplayer service; it will not reconnect.");
}

// ---- rooms ----

std::optional<KVDRaceRoom> PhotonManager::ToRaceRoom(const std::string& id, const net::Properties& properties, int players,
                                                     int maxPlayers) const
{
    // Rooms of this game carry all of these; a value out of range comes from no client of ours.
    const auto track = MemberOf<GameConstants::Tracks>(properties, TRACK_KEY);
    const auto car = MemberOf<GameConstants::CarTypes>(properties, CAR_KEY);
    const std::string* password = net::Get<std::string>(properties, PASSWORD_KEY);
    const std::int32_t* status = net::Get<std::int32_t>(properties, STATUS_KEY);
    const std::string* name = net::Get<std::string>(properties, NAME_KEY);
    const std::int32_t* laps = net::Get<std::int32_t>(properties, LAPS_KEY);
    // One missing, mistyped or out-of-range value rejects the whole room. The status is checked to
    // be 0 to 2 because it is cast to the enum further down without another check.
    if (!track || !car || !password || !status || *status < 0 || *status > 2 || !name || !laps) return std::nullopt;
    KVDRaceRoom room;
    room.ID = id;
    room.Name = *name;
    room.Track = *track;
    room.Car = *car;
    room.Password = *password;
    room.PlayersInRoom = players;
    // Clamped before narrowing to one byte: 300 becomes 255, where a bare cast would wrap it to
    // 44.
    room.MaxPlayersInRoom = static_cast<std::uint8_t>(std::clamp(maxPlayers, 0, 255));
    room.Status = static_cast<KVDRaceRoom::State>(*status);
    room.Laps = *laps;
    // The time of day is not among the required values; if it is missing or unknown, the room
    // counts as a day race.
    room.Time = MemberOf<GameConstants::DayNight>(properties, DAYTIME_KEY).value_or(GameConstants::DayNight::Day);
    return room;
}

std::vector<KVDRaceRoom> PhotonManager::GetRooms() const
{
    std::vector<KVDRaceRoom> rooms;
    if (!_client) return rooms;
    for (const net::RoomInfo& info : _client->RoomList()) {
        // Rooms whose properties do not parse are left out, so this list can be shorter than the
        // relay's.
        if (auto room = ToRaceRoom(info.name, info.customProperties, info.playerCount, info.maxPlayers)) rooms.push_back(*room);
    }
    return rooms;
}

// Besides returning the record, this stores it in CurrentRaceRoom. Outside a room that is an empty
// record, so CurrentRaceRoom holding a value does not prove that the player is in a room.
KVDRaceRoom PhotonManager::GetCurrentRaceRoom()
{
    const net::Room* room = CurrentRoom();
    KVDRaceRoom record;
    if (room) {
        record = ToRaceRoom(room->name, room->customProperties, room->PlayerCount(), room->maxPlayers).value_or(KVDRaceRoom{});
        // Set again because the fallback record has no id; even a room with unreadable properties
        // keeps its name here.
        record.ID = room->name;
        // The host knows its own password; everyone else sees only that the room is private.
        if (record.IsPrivate() && !_ownRoomPassword.empty()) record.Password = _ownRoomPassword;
    }
    CurrentRaceRoom = record;
    return record;
}

// Takes the highest number among the listed rooms of the same track and car and adds one. Numbers
// 1 and 4 give 5, so gaps are not filled; with no such room it is 1. Rooms of other tracks or cars
// do not count.
std::string PhotonManager::GetNextRoomName(GameConstants::Tracks track, GameConstants::CarTypes car) const
{
    std::int32_t largest = 0;
    for (const KVDRaceRoom& room : GetRooms()) {
        if (room.Track == track && room.Car == car) largest = std::max(largest, room.ServerID());
    }
    return fmt::format(fmt::runtime(ROOM_NAME_FORMAT), Helpers::EnumHelpers::Description(track),
                       Helpers::EnumHelpers::Description(car), largest + 1);
}

void PhotonManager::CreateRoom(const std::string& name, const std::string& password, GameConstants::Tracks track,
                               GameConstants::CarTypes car, GameConstants::DayNight time, std::int32_t laps,
                               std::uint8_t maxPlayers)
{
    net::RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.visible = true;
    options.open = true;
    options.cleanupOnLeave = true;
    // The value types must stay as they are, 32-bit integers and strings, because ToRaceRoom asks
    // for exactly these and rejects a room otherwise. Of the password only a marker is published;
    // the password itself goes to the relay as a separate argument below.
    options.properties = {
        {std::string(STATUS_KEY), static_cast<std::int32_t>(KVDRaceRoom::State::WaitingRoom)},
        {std::string(NAME_KEY), OnlineText::RaceName(name)},
        {std::string(TRACK_KEY), static_cast<std::int32_t>(track)},
        {std::string(CAR_KEY), static_cast<std::int32_t>(car)},
        {std::string(PASSWORD_KEY), password.empty() ? std::string() : std::string(PRIVATE_ROOM_MARKER)},
        {std::string(DAYTIME_KEY), static_cast<std::int32_t>(time)},
        {std::string(LAPS_KEY), laps},
    };
    // GetRooms parses what the room list carries, so a required property missing from these keys
    // would make ToRaceRoom drop the room from the lobby. Keep them in step with the properties
    // above.
    options.lobbyKeys = {"S", "N", "T", "DT", "C", "P", "L"};
    // The end-of-game message is not listed, though the broadcast of its result is: the first may
    // come from other players, the second is for the master alone.
    options.masterOnlyCalls = {std::string(START_RACE_RPC), std::string(SPAWN_CAR_RPC), std::string(TAVRO_START_RACE_RPC),
                               std::string(BROADCAST_END_OF_GAME_MESSAGE_RESULT_RPC),
                               std::string(RESTART_GAME_FLOW_TRIGGER_RPC)};
    // Resets this player's own properties before the room is entered, so that no vote, time or
    // loading state from an earlier race comes along.
    SetupDefaultProperties();
    const std::string id = GetNextRoomName(track, car);
    // Only pending for now: it becomes the room's own password in OnCreatedRoom, once the room
    // exists.
    _pendingRoomPassword = password;
    if (!Client().CreateRoom(id, options, password)) {
        // A request that could not even be sent takes the same path as a refusal by the relay, so
        // the player sees the same warning.
        OnCreateRoomFailed(net::Code::NotAuthenticated, "Not connected to the multiplayer service.");
    }
}

void PhotonManager::JoinRoom(const KVDRaceRoom& room, const std::string& password)
{
    // The record passed in may be older than the list, so the status is looked up again. A room
    // that is no longer listed passes this check, and the relay decides.
    for (const KVDRaceRoom& listed : GetRooms()) {
        if (listed.ID == room.ID && listed.Status != KVDRaceRoom::State::WaitingRoom) {
            engine::Log::Message("Room is not in waiting room. Refreshing UI");
            if (MultiPlayerLobbyUI* lobby = MultiPlayerLobbyUI::Current()) lobby->RefreshLobbyUI();
            return;
        }
    }
    SetupDefaultProperties();
    // Shown before the relay has answered; if the join fails, OnJoinRoomFailed moves the player on
    // to the lobby or the menu.
    ShowScreen(Screen::MultiPlayerWaitingRoom);
    // The password of a room hosted earlier must go, or GetCurrentRaceRoom would show it as that
    // of the private room being joined.
    _ownRoomPassword.clear();
    _pendingRoomPassword.clear();
    if (!Client().JoinRoom(room.ID, password)) {
        OnJoinRoomFailed(net::Code::NotAuthenticated, "Not connected to the multiplayer service.");
    }
}

void PhotonManager::LeaveNetworkRoom()
{
    if (!_client) return;
    // A join still on its way is left as soon as it lands.
    if (_client->State() == net::ClientState::Joining) {
        // OnJoinedRoom acts on this flag. There and in OnJoinRoomFailed it is cleared again.
        _leaveWhenJoined = true;
        return;
    }
    if (!_client->InRoom()) return;
    // The last player closes the room before leaving, so that nobody can enter while it empties.
    if (_client->CurrentRoom()->PlayerCount() == 1) _client->SetRoomOpen(false);
    _client->LeaveRoom();
}

// ---- properties ----

void PhotonManager::SetLocalPlayerProperties(const net::Properties& changes) { Client().SetLocalPlayerProperties(changes); }

void PhotonManager::SetupDefaultProperties()
{
    const PlayerPreferences::SettingsData* settings = Settings();
    const ApplicationManager* app = App();
    // The empty values clear both times: Participant then finds no float and leaves them unset.
    // The loading state goes back to Connecting because OnPlayerPropertiesUpdate takes a master at
    // Loading or beyond as a race already under way.
    SetLocalPlayerProperties({
        {std::string(READY_CHECK_KEY), false},
        {std::string(TOTAL_RACE_TIME_KEY), std::monostate{}},
        {std::string(FASTEST_LAP_TIME_KEY), std::monostate{}},
        {std::string(WANTS_TO_RESTART_KEY), false},
        {std::string(PLAYFAB_ID), settings && settings->PlayFabId ? *settings->PlayFabId : std::string()},
        {std::string(LOADING_READY_KEY), static_cast<std::int32_t>(LoadingScreenUI::MultiplayerLoadingState::Connecting)},
        {std::string(MULTIPLAYER_XP_KEY), app ? app->MultiPlayerXp : 0},
    });
    std::string nickname = settings ? settings->PlayerName : std::string();
    // With an age restriction the hidden name replaces the player's name; if there is none, the
    // nickname is empty instead of falling back to the real one.
    if (SwitchUserManager::AgeRestricted() && settings) nickname = settings->HiddenPlayerName.value_or(std::string());
    Client().SetNickname(OnlineText::Nickname(nickname));
}

std::string PhotonManager::GenerateRandomPassword() const
{
    // Four digits of 0 to 8 (never 9), from the system's secure generator.
    std::string code;
    for (int i = 0; i < NUMBER_OF_CHARACTERS_FOR_PASSWORD; ++i) code += static_cast<char>('0' + randombytes_uniform(9));
    return code;
}

// The age restriction is checked before anything the player typed, so neither the preferred race
// name nor the player name is used then. Otherwise the preferred name wins if it is not empty, and
// a player called "Racer" without one gets "Racer's Race". Without preferences the result is
// empty.
std::string PhotonManager::DefaultMultiplayerRaceName() const
{
    const PlayerPreferences::SettingsData* settings = Settings();
    if (!settings) return {};
    if (SwitchUserManager::AgeRestricted()) return LocalisationManager::Translate("SwitchDefaultRaceNameKey");
    if (settings->PreferredMPRaceName && !settings->PreferredMPRaceName->empty()) return *settings->PreferredMPRaceName;
    return fmt::format("{0}'s Race", settings->PlayerName);
}

std::int32_t PhotonManager::GetPlayerXP(const Player& player)
{
    auto found = player.customProperties.find(MULTIPLAYER_XP_KEY);
    if (found == player.customProperties.end()) return 0;
    // Going through text lets a number and a string property be read alike.
    std::string text = net::ToText(found->second);
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    // std::from_chars accepts neither spaces nor a leading plus, so both are removed first: " +250
    // " is read as 250.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be a number that fits. "12a" stops at the letter, "+" leaves nothing,
    // and a value too large for 32 bits reports an error; each of them gives 0.
    if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size()) return 0;
    return value;
}

bool PhotonManager::HasVotedToRestart(const Player& player)
{
    const bool* voted = net::Get<bool>(player.customProperties, WANTS_TO_RESTART_KEY);
    // A missing property, or one that is not a bool, counts as no vote.
    return voted && *voted;
}

RoomParticipant PhotonManager::Participant(const Player& player)
{
    RoomParticipant participant{player.actorNumber, player.nickname, {}, {}, GetPlayerXP(player)};
    // The times stay unset until the player has published them as floats, so an unfinished race
    // differs from a time of zero.
    if (const float* time = net::Get<float>(player.customProperties, TOTAL_RACE_TIME_KEY)) participant.totalRaceTime = *time;
    if (const float* lap = net::Get<float>(player.customProperties, FASTEST_LAP_TIME_KEY)) participant.fastestLapTime = *lap;
    return participant;
}

std::int32_t PhotonManager::GetCurrentPing() const { return _client ? _client->GetPing() : 0; }

// Looks only at the current room and compares nicknames exactly, so two players with the same
// nickname cannot be told apart.
bool PhotonManager::IsPlayerOnline(const std::string& driverName) const
{
    const net::Room* room = CurrentRoom();
    return room && std::any_of(room->players.begin(), room->players.end(),
                               [&driverName](const Player& p) { return p.nickname == driverName; });
}

engine::Routine PhotonManager::WaitThan(float time, std::function<void()> callback)
{
    // The clock times serve only the log line; the wait itself counts frame times.
    const auto now = std::chrono::system_clock::now();
    const auto target = now + std::chrono::milliseconds(static_cast<long long>(time * 1000.0f));
    engine::Log::Message("Waiting: doing action in {0}, time {1} now {2}", time, MinutesSeconds(target), MinutesSeconds(now));
    float left = time;
    // Runs the callback on the first frame at which the time is used up: 0.05 s with frames of
    // 0.02 s ends on the third. A time of zero or less runs it at once, without waiting for a
    // frame.
    while (left > 0.0f) {
        co_await engine::NextFrame();
        left -= engine::Time::deltaTime();
    }
    engine::Log::Message("Doing action now");
    if (callback) callback();
}

// Sent as a float, the type Participant asks for.
void PhotonManager::SetTotalRaceTime(float totalRaceTime) { SetLocalPlayerProperties({{std::string(TOTAL_RACE_TIME_KEY), totalRaceTime}}); }

void PhotonManager::SetFastestLapTime(float fastestLapTime)
{
    SetLocalPlayerProperties({{std::string(FASTEST_LAP_TIME_KEY), fastestLapTime}});
}

// ---- callbacks ----

void PhotonManager::OnConnected()
{
    // From here on a lost connection is retried by OnDisconnected, until DisconnectFromPhoton
    // clears the flag.
    _shouldRetryReconnectToPhoton = true;
    engine::Log::Message("Connected to the multiplayer service at {0}.", Client().ServerAddress());
}

void PhotonManager::OnLeftRoom()
{
    // A restart countdown belongs to the room just left, and so does its password, which must not
    // be shown for the next one.
    StopRestartMPRaceTimer();
    _ownRoomPassword.clear();
    engine::Log::Warning("Left the multiplayer room. In the lobby: {0}", _client && _client->InLobby());
}

void PhotonManager::OnMasterClientSwitched(const Player& newMaster)
{
    // Only the client that became master renames the race, so the others do not each write their
    // own name over it.
    if (!newMaster.isLocal) return;
    const std::string name = OnlineText::RaceName(DefaultMultiplayerRaceName());
    Client().SetRoomProperties({{std::string(NAME_KEY), name}});
    // Updated here as well, so the waiting room shows the new name without waiting for the
    // property update to come back.
    if (CurrentRaceRoom) CurrentRaceRoom->Name = name;
    RefreshWaitingRoomRaceName();
}

void PhotonManager::OnCreateRoomFailed(net::Code code, const std::string& message)
{
    engine::Log::Message("Failed creating room -  {0}{1}", static_cast<int>(code), message);
    if (UIManager* screens = UIManager::Instance(); screens && screens->RaceSetupUIInstance) {
        // Set before the warning shows, so the race setup is in multiplayer mode if the player
        // goes back to it.
        screens->RaceSetupUIInstance->CurrentUIMode = RaceSetupScreen::RaceSetupUIMode::Multiplayer;
    }
    ShowScreen(Screen::FailedJoinRoomWarning);
    SendCustomEvent("FailedCreatingMPRace");
}

void PhotonManager::OnJoinRoomFailed(net::Code code, const std::string& message)
{
    engine::Log::Message("Failed joining room -  {0}{1}", static_cast<int>(code), message);
    // No room was entered, so a pending wish to leave is dropped; kept, it would make the player
    // leave the next room at once.
    _leaveWhenJoined = false;
    // The relay checks a private room's password: a wrong one goes back to the lobby's popup.
    if (code == net::Code::WrongPassword || code == net::Code::TooManyAttempts) {
        ShowScreen(Screen::MultiPlayerLobby);
        // The flag tells the lobby whether the attempts are used up or the password was simply
        // wrong. Both cases return before the failure event below is sent.
        if (MultiPlayerLobbyUI* lobby = MultiPlayerLobbyUI::Current()) lobby->OnPasswordRefused(code == net::Code::TooManyAttempts);
        return;
    }
    ShowScreen(Screen::MultiPlayerMenu);
    SendCustomEvent("FailedJoiningMPRace");
}

void PhotonManager::OnCreatedRoom()
{
    // From now on GetCurrentRaceRoom can show the host the real password in place of the marker.
    _ownRoomPassword = _pendingRoomPassword;
    const net::Room* room = CurrentRoom();
    engine::Log::Message("Created room {0} in the lobby Default (the default lobby: True)", room ? room->name : std::string());
}

void PhotonManager::OnJoinedLobby()
{
    engine::Log::Message("Joined the lobby Default");
    OnJoinedLobbyEvent().Invoke();
}

void PhotonManager::OnDisconnected(net::DisconnectCause cause)
{
    ApplicationManager* app = App();
    const std::string screen(zorvex::EnumName(CurrentScreen()));
    const std::string mode = app ? std::string(zorvex::EnumName(app->CurrentRaceMode)) : std::string("None");
    engine::Log::Warning("Disconnected from the multiplayer service ({0}) on the screen {1} in the race mode {2}.",
                         net::CauseName(cause), screen, mode);
    // A race counts as running only when the mode is multiplayer and the player's car exists. The
    // slot is checked before it is called, as it may be unset.
    const bool inRace = app && app->CurrentRaceMode == GameConstants::RaceType::MultiPlayer && app->neighbours.playerCarExists &&
                        app->neighbours.playerCarExists();
    if (inRace) {
        engine::Log::Warning("The multiplayer connection was lost in a race.");
        LeaveNetworkRoom();
        app->ExitRace(false, true, true, false);
    } else if (CurrentScreen() == Screen::MultiPlayerLobby || CurrentScreen() == Screen::MultiPlayerWaitingRoom) {
        engine::Log::Warning("The multiplayer connection was lost in a multiplayer menu.");
        // No car exists at this stage, but a lobby or waiting room is of no use without the
        // connection, so the player is taken out in the same way.
        if (app) app->ExitRace(false, true, true, false);
    } else {
        engine::Log::Warning("Disconnected from the multiplayer service ({0}) on the screen {1} in the race mode {2}.",
                             net::CauseName(cause), screen, mode);
    }
    // A token the relay refused is not tried again; the next login brings a new one.
    if (_shouldRetryReconnectToPhoton && cause != net::DisconnectCause::AuthenticationFailed) {
        // The routine starts with a two-second wait, so repeated losses do not lead to a tight
        // loop of attempts. It uses the stored account and token again.
        StartConnectionRoutine();
        engine::Log::Warning("Retrying the multiplayer connection.");
    } else {
        // If the log shows true here, the relay refused the token; false means that retrying was
        // switched off.
        engine::Log::Warning("Not reconnecting to the multiplayer service (retry: {0}).", _shouldRetryReconnectToPhoton);
    }
}

void PhotonManager::OnJoinedRoom()
{
    // Cleared for each new room, since OnPlayerPropertiesUpdate uses it to tell whether this
    // client takes part in the race that is starting.
    _hasStartedRaceFlow = false;
    const net::Room* room = CurrentRoom();
    engine::Log::Message("Joined room {0} in the lobby Default", room ? room->name : std::string());
    if (_leaveWhenJoined || (room && room->maxPlayers == 0)) {
        // Cleared before leaving so it cannot affect a later join. Subscribers are not told about
        // a room that is left at once.
        _leaveWhenJoined = false;
        LeaveNetworkRoom();
        return;
    }
    // Building the record also refreshes CurrentRaceRoom, so subscribers find it up to date.
    OnJoinedRoomEvent().Invoke(GetCurrentRaceRoom());
}

void PhotonManager::OnPlayerEnteredRoom(const Player& player)
{
    OnOtherPlayerJoinedEvent().Invoke(player);
    engine::Log::Message("Player {0} - {1} joined race.", player.actorNumber, player.nickname);
}

void PhotonManager::OnPlayerLeftRoom(const Player& player) { OnOtherPlayerLeftEvent().Invoke(player); }

void PhotonManager::OnConnectedToMaster() { engine::Log::Message("Connected to the multiplayer master server."); }

void PhotonManager::OnRoomPropertiesUpdate(const net::Properties&)
{
    const net::Room* room = CurrentRoom();
    if (!CurrentRaceRoom || !InRoom() || !room) return;
    // Reads the room's full property set, not the change passed in. Only the name is copied; the
    // other fields of CurrentRaceRoom stay as they were until GetCurrentRaceRoom runs again.
    if (const std::string* name = net::Get<std::string>(room->customProperties, NAME_KEY)) {
        CurrentRaceRoom->Name = *name;
        RefreshWaitingRoomRaceName();
    }
}

void PhotonManager::OnPlayerPropertiesUpdate(const Player& player, const net::Properties&)
{
    const net::Room* room = CurrentRoom();
    // A race that started without this client: only the master's loading state tells (any other
    // member could otherwise send every newcomer away).
    const std::int32_t* loading = net::Get<std::int32_t>(player.customProperties, LOADING_READY_KEY);
    const bool fromMaster = room && room->masterClientActor == player.actorNumber;
    // The comparison relies on the order of the loading states, so a new state has to be placed
    // with care. A client whose own race flow has started is not affected.
    if (loading && *loading >= static_cast<std::int32_t>(LoadingScreenUI::MultiplayerLoadingState::Loading) && !_hasStartedRaceFlow &&
        fromMaster && !player.isLocal) {
        engine::Log::Message("Disconnecting because race already started! {0} - {1}", player.nickname,
                             LoadingStateName(player.customProperties));
        LeaveNetworkRoom();
        if (ApplicationManager* app = App()) app->ExitRace(false, true, true, false);
        // Nothing below applies to a room that is being left.
        return;
    }
    engine::Log::Message("<b>{0}</b> updated CustomProps on screen <b>{1}</b> to => Loading State: <b>{2}</b>.  RankXP: <b>{3}</b>",
                         player.nickname, zorvex::EnumName(CurrentScreen()), LoadingStateName(player.customProperties),
                         GetPlayerXP(player));
    if (UIManager* screens = UIManager::Instance(); screens && screens->EndOfRaceUIInstance && CurrentScreen() == Screen::EndOfRace) {
        // Vote and times come from the player's full properties, so any property change brings the
        // end-of-race row up to date, not only a new vote.
        screens->EndOfRaceUIInstance->RefreshVote(Participant(player), HasVotedToRestart(player));
    }
    // Only the exact state Activated refreshes the loading screen, whichever player reports it.
    const bool activated = loading && *loading == static_cast<std::int32_t>(LoadingScreenUI::MultiplayerLoadingState::Activated);
    if (activated && CurrentScreen() == Screen::LoadingScreen) {
        if (UIManager* screens = UIManager::Instance(); screens && screens->LoadingScreenUIInstance) {
            screens->LoadingScreenUIInstance->ForceRefreshLoadingScreenMP();
        }
    }
}
