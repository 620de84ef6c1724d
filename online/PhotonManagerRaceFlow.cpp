// The start of a race flow (the host's grid order and the start call every client follows), the
// finish order the master client keeps for every client, and the rank point a ranked race left
// by the background owes.

#include "online/PhotonManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/SerializationHelpers.h"
#include "foundation/SkinNetworkForm.h"
#include "foundation/SwitchUserManager.h"
#include "foundation/TimingHelpers.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace Serialization = KVD::Util::Helpers::SerializationHelpers;
using Screen = UIManager::UIScreen;

namespace {

// False both when there is no application manager and when the playerCarExists hook was never set.
// The pause and quit handlers then treat this player as having no car on the track, so no rank
// point is put at stake.
bool PlayerCarExists()
{
    const ApplicationManager* app = ApplicationManager::Instance();
    return app && app->neighbours.playerCarExists && app->neighbours.playerCarExists();
}

// Without a UI manager this is Screen::None, which differs from both EndOfRace and PauseMenu, the
// two screens OnApplicationPause tests for.
Screen CurrentScreen()
{
    UIManager* screens = UIManager::Instance();
    return screens ? screens->CurrentUIScreen() : Screen::None;
}

} // namespace

// Decodes a list of actor numbers from an RPC payload and gives nullopt unless the bytes are
// exactly one list of acceptable length. An empty list is valid. Duplicates and numbers of players
// who are not in the room pass as well, so a caller that minds them has to deal with them itself.
std::optional<std::vector<std::int32_t>> PhotonManager::PlayerList(std::span<const std::uint8_t> data)
{
    std::vector<std::int32_t> list;
    std::size_t index = 0;
    try {
        // A payload that ends before its list does surfaces as out_of_range. Catching it here
        // keeps a malformed call from unwinding through the RPC handlers.
        list = Serialization::BytesToIntList(data, index);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    // index has to land exactly on the end of the data: one spare byte after the list leaves it at
    // data.size() - 1 and the whole payload is refused.
    if (index != data.size() || list.size() > MAX_PLAYERS_IN_ROOM) return std::nullopt;
    return list;
}

// The position in the returned list is the grid index: {4, 1, 7} puts actor 4 at index 0 and actor
// 7 at index 2. Without a room the list is empty, and without an application manager it keeps the
// room's player order.
std::vector<std::int32_t> PhotonManager::ShuffleGridPositions()
{
    std::vector<std::int32_t> grid;
    if (const net::Room* room = CurrentRoom()) {
        for (const Player& player : room->players) grid.push_back(player.actorNumber);
    }
    if (ApplicationManager* app = ApplicationManager::Instance()) {
        Shuffle(grid, [app](int min, int max) { return app->GetNextRandom(min, max); });
    }
    return grid;
}

// A Fisher-Yates shuffle: pass i picks one of the entries from i to the end and fixes it at i, so
// the last entry needs no draw. nextRandom gets an exclusive upper bound. With {5, 6, 7}, draws of
// 2 and then 1 give {7, 6, 5} and leave it so. Lists of zero or one entry draw nothing.
void PhotonManager::Shuffle(std::vector<std::int32_t>& order, const std::function<int(int, int)>& nextRandom)
{
    const int n = static_cast<int>(order.size());
    for (int i = 0; i < n - 1; ++i) {
        // A draw outside i..n-1 would be a broken generator: keep the entry in place then.
        const int j = nextRandom(i, n);
        if (j >= i && j < n) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
}

// The other clients get the grid as bytes while the caller enters StartRaceFlow directly with the
// same list, so every client computes its slot from one order. The local start does not depend on
// the network view being there.
void PhotonManager::SendStartRaceRPC(const std::vector<std::int32_t>& gridPositions)
{
    const Serialization::Bytes payload = Serialization::IntListToBytes(gridPositions);
    if (_photonView) _photonView->RPC(std::string(START_RACE_RPC), net::RpcTarget::Others, payload);
    StartRaceFlow(gridPositions);
}

// A payload that cannot be decoded leaves this client's state untouched: no flag is set and no
// scene is loaded.
void PhotonManager::StartRace_RPC(std::span<const std::uint8_t> data)
{
    const std::optional<std::vector<std::int32_t>> grid = PlayerList(data);
    if (!grid) {
        engine::Log::Error("A start of the race with a grid of {0} bytes was ignored.", data.size());
        return;
    }
    StartRaceFlow(*grid);
}

// Runs on the host and on every client that received a valid grid. It copies the room's settings
// to the application, publishes this player's grid index, skin and driver, and then loads the
// track. SpawnMyCar later reads the index back from the player's properties, so it has to be
// published here first.
void PhotonManager::StartRaceFlow(const std::vector<std::int32_t>& gridPositions)
{
    _hasStartedRaceFlow = true;
    const KVDRaceRoom room = GetCurrentRaceRoom();
    ApplicationManager* app = ApplicationManager::Instance();
    if (app) {
        // Set before LoadSceneToMultiplayer below, and taken from the room rather than from local
        // menu choices, so all clients load the same track, car and lap count.
        app->CurrentTimeOfDay = room.Time;
        app->SetTavroProperties(room.Laps, room.Track, room.Car);
    }
    engine::Log::Warning("Loading MP Track with {0} at {1} for {2} laps.", zorvex::EnumName(room.Car), zorvex::EnumName(room.Track),
                         room.Laps);
    const std::int32_t local = _client ? _client->LocalActorNumber() : 0;
    auto slot = std::find(gridPositions.begin(), gridPositions.end(), local);
    if (slot != gridPositions.end()) {
        // The index is zero-based: with a grid of {4, 1, 7}, actor 1 publishes 1. The shift to the
        // track's own slot numbering happens at spawn time.
        net::Properties changes{{std::string(GRID_POSITION_KEY), static_cast<std::int32_t>(slot - gridPositions.begin())}};
        if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
            const auto skin = prefs->GetSkinDataForCar(room.Car);
            // The key is written in either case. A car without a skin, or an age-restricted
            // player, publishes an empty string, which replaces a skin published for an earlier
            // race.
            changes[std::string(SKIN_KEY)] = skin && !SwitchUserManager::AgeRestricted() ? SkinNetworkForm::ToJson(*skin) : std::string();
            changes[std::string(DRIVER_KEY)] = static_cast<std::int32_t>(prefs->Prefs.Cars.GetDriverForCarType(room.Car));
        }
        SetLocalPlayerProperties(changes);
    } else {
        engine::Log::Warning("This player is not in the grid of the race: it takes no grid slot.");
    }
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(Screen::LoadingScreen);
    if (app) app->LoadSceneToMultiplayer();
}

// ---- the finish order ----

void PhotonManager::SendEndOfGameMessageRPC()
{
    LogRemoteCarStates();
    // AllViaServer brings the report back to its sender too, so a master client's own finish takes
    // the same path as any other, and the relay's order of arrival decides the places.
    if (_photonView) _photonView->RPC(std::string(END_OF_GAME_MESSAGE_RPC), net::RpcTarget::AllViaServer);
}

void PhotonManager::EndOfGameMessage_RPC(const net::RpcInfo& info)
{
    // Every client receives the report, but only one may extend the order, or clients could
    // disagree about the places.
    if (!IsMasterClient()) return;
    const net::Room* room = CurrentRoom();
    const Player* sender = room ? room->FindPlayer(info.sender) : nullptr;
    // A finisher is a member with a total time, listed once however often it reports.
    if (!sender || !net::Get<float>(sender->customProperties, TOTAL_RACE_TIME_KEY)) {
        engine::Log::Warning("A finish of player {0} without a total race time was ignored.", info.sender);
        return;
    }
    if (std::find(_playerIdsFinishedRace.begin(), _playerIdsFinishedRace.end(), info.sender) != _playerIdsFinishedRace.end()) return;
    // Works on a copy because the member is written by BroadcastEndOfGameMessageResult_RPC, which
    // the master runs on the same payload as everyone else. With {3, 1} stored and a report from
    // 2, the payload is {3, 1, 2}: the full order, not just the new entry.
    std::vector<std::int32_t> finishers = _playerIdsFinishedRace;
    finishers.push_back(info.sender);
    const Serialization::Bytes payload = Serialization::IntListToBytes(finishers);
    if (_photonView) _photonView->RPC(std::string(BROADCAST_END_OF_GAME_MESSAGE_RESULT_RPC), net::RpcTarget::Others, payload);
    BroadcastEndOfGameMessageResult_RPC(payload);
}

void PhotonManager::BroadcastEndOfGameMessageResult_RPC(std::span<const std::uint8_t> data)
{
    // Decoding comes before the clear below, so a bad payload keeps the last good order.
    std::optional<std::vector<std::int32_t>> finishers = PlayerList(data);
    if (!finishers) {
        engine::Log::Error("A finish order of {0} bytes was ignored.", data.size());
        return;
    }
    // Each finisher once, in the master's order.
    _playerIdsFinishedRace.clear();
    for (std::int32_t actor : *finishers) {
        // PlayerList lets duplicates through. The first mention wins: {3, 1, 3} is stored as {3,
        // 1}.
        if (std::find(_playerIdsFinishedRace.begin(), _playerIdsFinishedRace.end(), actor) == _playerIdsFinishedRace.end()) {
            _playerIdsFinishedRace.push_back(actor);
        }
    }
    std::vector<std::string> names;
    const net::Room* room = CurrentRoom();
    for (std::int32_t actor : _playerIdsFinishedRace) {
        const Player* player = room ? room->FindPlayer(actor) : nullptr;
        // A finisher who has left the room keeps the place and is logged by number, such as #3.
        names.push_back(player ? player->nickname : fmt::format("#{0}", actor));
    }
    engine::Log::Message("Finish order: {0}", fmt::join(names, ", "));
    // The results list every finisher still in the room, in the master's order.
    UIManager* screens = UIManager::Instance();
    if (!screens || !screens->EndOfRaceUIInstance || !room) return;
    for (std::int32_t actor : _playerIdsFinishedRace) {
        // Each broadcast carries the full order, so earlier finishers are handed to the results
        // screen again with every new one.
        if (const Player* player = room->FindPlayer(actor)) screens->EndOfRaceUIInstance->AddMultiplayerRaceResult(Participant(*player));
    }
}

// ---- rank points ----

void PhotonManager::OnApplicationPause(bool paused)
{
    // Going to the background only notes a debt in the preferences. Coming back settles it: still
    // in the room with a car, the debt is dropped; out of the room, RemoveRankPointsCheck collects
    // it.
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    engine::Log::Warning("Application paused: {0}. ShouldRemoveRankPoint: {1}", paused,
                         prefs && prefs->Prefs.Settings.ShouldRemoveRankPoint);
    if (!prefs || !app) return;
    const bool ranked = neighbours.isCurrentRaceMpRanked && neighbours.isCurrentRaceMpRanked();
    if (paused) {
        // The results screen is excluded because the race is over by then and leaving it costs
        // nothing.
        if (PlayerCarExists() && ranked && CurrentScreen() != Screen::EndOfRace &&
            app->CurrentRaceMode == GameConstants::RaceType::MultiPlayer) {
            prefs->SetRemoveRankPointFlag(true);
            engine::Log::Warning("Leaving a ranked race: one rank point is owed.");
        }
        return;
    }
    if (_client && _client->IsConnected() && _client->InRoom()) {
        // Still in the room, but the car is gone, so there is no race to return to. The flag is
        // not cleared on this path.
        if (!PlayerCarExists()) {
            engine::Log::Warning("The multiplayer race cannot be resumed.");
            LeaveNetworkRoom();
            app->ExitRace(false, false, true, false);
        } else {
            prefs->SetRemoveRankPointFlag(false);
            engine::Log::Warning("Back in the ranked race: the rank point is forgiven.");
        }
        return;
    }
    // The room is lost, so a noted point falls due. The check does nothing when none is owed.
    RemoveRankPointsCheck();
    const std::string& scene = engine::SceneManager::activeSceneName();
    if (scene.find("Empty") != std::string::npos || scene.find("Bootstrap") != std::string::npos) {
        engine::Log::Warning("Resumed in the scene {0}.", scene);
        // A load at 0.9 or more counts as finished and waiting for its activation, which is
        // triggered here.
        if (app->SceneLoadingRoutine && app->SceneLoadingRoutine->progress() >= 0.9f) {
            engine::Log::Message("ActivateScene because it was loaded already");
            app->ActivateSceneNow();
        }
    } else if (CurrentScreen() != Screen::PauseMenu && CurrentScreen() != Screen::EndOfRace) {
        engine::Log::Warning("Resumed in the scene {0} on the screen {1}: pausing.", scene, zorvex::EnumName(CurrentScreen()));
        app->SetIsPaused(true);
        if (UIManager* screens = UIManager::Instance()) screens->ShowUI(Screen::PauseMenu);
    } else {
        engine::Log::Warning("Resumed on the screen {0}: it stays.", zorvex::EnumName(CurrentScreen()));
    }
}

// Quitting leaves no resume at which a debt could be settled, so the point is taken at once
// instead of being flagged.
void PhotonManager::OnApplicationQuit()
{
    const ApplicationManager* app = ApplicationManager::Instance();
    const bool ranked = neighbours.isCurrentRaceMpRanked && neighbours.isCurrentRaceMpRanked();
    if (app && PlayerCarExists() && app->CurrentRaceMode == GameConstants::RaceType::MultiPlayer && ranked) {
        if (neighbours.addLeaderboardRankXP) neighbours.addLeaderboardRankXP(-1);
        engine::Log::Warning("Quit a ranked race: one rank point taken.");
    }
}

// Stops a check that is still waiting before starting another, so no more than one waits at a
// time.
void PhotonManager::RemoveRankPointsCheck()
{
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_waitForDataThenRemoveRankPointCoroutineHandle);
    _waitForDataThenRemoveRankPointCoroutineHandle = StartCoroutine(WaitForDataThenRemoveRankPoint());
}

// The debt is stored in the preferences, so nothing can be decided until they are loaded. The
// manager is looked up again each frame because it may not exist yet when the wait begins.
engine::Routine PhotonManager::WaitForDataThenRemoveRankPoint()
{
    while (!PlayerPreferencesManager::Instance() || !PlayerPreferencesManager::Instance()->HasDataLoaded()) {
        co_await engine::NextFrame();
    }
    PlayerPreferencesManager& prefs = *PlayerPreferencesManager::Instance();
    if (!prefs.Prefs.Settings.ShouldRemoveRankPoint) co_return;
    // Cleared before the point is taken, so a later check finds nothing owed and one debt is paid
    // once.
    prefs.SetRemoveRankPointFlag(false);
    if (neighbours.addLeaderboardRankXP) neighbours.addLeaderboardRankXP(-1);
    engine::Log::Warning("The rank point owed for a ranked race left in the background was taken.");
}

void PhotonManager::LogRemoteCarStates() const
{
    if (!_client || !_networkObjects) return;
    const net::Room* room = CurrentRoom();
    for (const auto& [viewId, record] : _client->Objects()) {
        if (record.owner == _client->LocalActorNumber()) continue;
        const engine::GameObject* car = _networkObjects->Find(viewId);
        const net::NetworkView* view = car ? car->GetComponent<net::NetworkView>() : nullptr;
        if (!view) continue;
        const Player* owner = room ? room->FindPlayer(record.owner) : nullptr;
        const double seconds = view->StateSeconds();
        // The first block opens the measured span, so n blocks cover n - 1 intervals: 31 blocks in
        // 3.0 s are logged as 10.0 per second. A span of zero is logged as 0.0 instead of being
        // divided by.
        engine::Log::Message("Remote car states of {0}: {1} blocks in {2:.1f} s, {3:.1f} per second",
                             owner ? owner->nickname : fmt::format("#{0}", record.owner), view->StatesReceived(), seconds,
                             seconds > 0.0 ? (view->StatesReceived() - 1) / seconds : 0.0);
    }
}
