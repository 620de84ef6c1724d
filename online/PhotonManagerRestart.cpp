// The restart vote after a race: every client counts down once all players have finished, a
// unanimous vote cuts the countdown short, and the master client's end of it restarts the race
// for everyone with a new grid, or ends the session when fewer than two players are left.

#include "online/PhotonManager.h"

#include "foundation/SerializationHelpers.h"
#include "shell/ApplicationManager.h"
#include "shell/Localisation.h"
#include "shell/UIManager.h"

#include <algorithm>

namespace Serialization = KVD::Util::Helpers::SerializationHelpers;

namespace {

EndOfRaceScreen* Results()
{
    UIManager* screens = UIManager::Instance();
    return screens ? screens->EndOfRaceUIInstance.get() : nullptr;
}

} // namespace

void PhotonManager::AddVoteToRestart()
{
    SetupDefaultProperties();
    SetLocalPlayerProperties({{std::string(WANTS_TO_RESTART_KEY), true}});
}

void PhotonManager::StartRestartTimer()
{
    StopRestartMPRaceTimer();
    _restartMPRaceTimerCoroutineHandle = StartCoroutine(RestartMPRaceTimer());
    if (EndOfRaceScreen* results = Results()) results->RefreshPlayersNewRank();
}

void PhotonManager::CancelRestart() { RemainingTimeToRestart = 0.0f; }

void PhotonManager::StopRestartMPRaceTimer() { _restartMPRaceTimerCoroutineHandle.Stop(); }

engine::Routine PhotonManager::RestartMPRaceTimer()
{
    RemainingTimeToRestart = RESTART_COUNTDOWN_SECONDS;
    while (RemainingTimeToRestart > 0.0f) {
        RemainingTimeToRestart -= 1.0f;
        const net::Room* room = CurrentRoom();
        const bool everyoneVoted =
            room && std::all_of(room->players.begin(), room->players.end(), [](const Player& p) { return HasVotedToRestart(p); });
        if (everyoneVoted) RemainingTimeToRestart = 0.0f;
        co_await engine::WaitForSeconds(1.0f);
    }
    // Every client counts down; only the master's end counts.
    if (!IsMasterClient()) co_return;
    const std::vector<std::int32_t> grid = ShuffleGridPositions();
    engine::Log::Message("I am MC and seding restart flow now!");
    const Serialization::Bytes payload = Serialization::IntListToBytes(grid);
    if (_photonView) _photonView->RPC(std::string(RESTART_GAME_FLOW_TRIGGER_RPC), net::RpcTarget::All, payload);
}

void PhotonManager::RestartGameFlowTrigger_RPC(std::span<const std::uint8_t> data)
{
    std::optional<std::vector<std::int32_t>> grid;
    if (!data.empty()) {
        grid = PlayerList(data);
        if (!grid) {
            engine::Log::Error("A restart with a grid of {0} bytes was ignored.", data.size());
            return;
        }
    }
    const net::Room* room = CurrentRoom();
    if (!room || room->PlayerCount() < 2) {
        NotEnoughPlayersToRestart();
        return;
    }
    // The restart has come: a countdown of this client must not fire again in the next race.
    StopRestartMPRaceTimer();
    const std::int32_t local = _client ? _client->LocalActorNumber() : 0;
    if (grid) {
        const auto slot = std::find(grid->begin(), grid->end(), local);
        if (slot != grid->end()) {
            SetLocalPlayerProperties({{std::string(GRID_POSITION_KEY), static_cast<std::int32_t>(slot - grid->begin())}});
        } else {
            engine::Log::Warning("This player is not in the grid of the restart: it takes no grid slot.");
        }
    }
    engine::Log::Message("Restarting race here...");
    SetupDefaultProperties();
    if (ApplicationManager* app = ApplicationManager::Instance()) app->RestartGame();
    // The own car goes from every client.
    DestroyLocalCar();
    if (EndOfRaceScreen* results = Results()) results->ClearDidNotFinishResults();
}

void PhotonManager::NotEnoughPlayersToRestart()
{
    LeaveNetworkRoom();
    engine::Log::Message("Not Enough Players To Restart.");
    if (ApplicationManager* app = ApplicationManager::Instance()) app->ExitRace(false, false, false, false);
    if (EndOfRaceScreen* results = Results()) {
        results->SetVoteRestartButtonState(false, LocalisationManager::Translate("MultiplayerNotEnoughPlayersKey"));
        results->RefreshPlayersNewRank();
    }
}
