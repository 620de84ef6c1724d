// The cars of a multiplayer race: every client spawns its own networked car at the grid slot the
// host drew, and starts the race on the master client's second call. Both calls go all via the
// relay, so every client sees them in one order.

#include "online/PhotonManager.h"

#include "foundation/EnumReflection.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/SwitchUserManager.h"
#include "online/AnalyticsConstants.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroControlAsigment.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroStatistics.h"
#include "shell/ApplicationManager.h"
#include "shell/LoadingScreenUI.h"
#include "shell/UIManager.h"

#include <optional>

namespace {

// The hidden name is used when the player is age-restricted and such a name is set; in other cases
// it is PlayerName. Without preferences the name is empty.
std::string PlayerName()
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return {};
    const PlayerPreferences::SettingsData& settings = prefs->Prefs.Settings;
    if (SwitchUserManager::AgeRestricted() && settings.HiddenPlayerName) return *settings.HiddenPlayerName;
    return settings.PlayerName;
}

// The grid slot object of a grid index: slot k of the track is GridPositions[k + 1]. None when
// the index does not name one of the track's slots.
engine::Transform* GridSlot(const TavroPlaceCars& placer, std::optional<std::int32_t> gridIndex)
{
    // The sign is tested before the cast: -1 as size_t plus one would wrap to 0 and pick the entry
    // in front of the first slot.
    if (!gridIndex || *gridIndex < 0) return nullptr;
    const std::size_t slot = static_cast<std::size_t>(*gridIndex) + 1;
    // With five entries, indices 0 to 3 give entries 1 to 4, while index 4 gives 5 and is refused.
    return slot < placer.GridPositions.size() ? placer.GridPositions[slot].get() : nullptr;
}

} // namespace

// _photonView must be set before this runs. Both calls carry no data, so the handlers drop the
// sender and the payload.
void PhotonManager::AddRaceCarRpcs()
{
    _photonView->AddRpc(std::string(SPAWN_CAR_RPC), [this](const net::RpcInfo&, std::span<const std::uint8_t>) { SpawnCar_RPC(); });
    _photonView->AddRpc(std::string(TAVRO_START_RACE_RPC),
                        [this](const net::RpcInfo&, std::span<const std::uint8_t>) { TavroStartRace_RPC(); });
}

void PhotonManager::SendSpawnCarRPC()
{
    // The caller spawns its own car when the call comes back to it from the relay, not here.
    if (_photonView) _photonView->RPC(std::string(SPAWN_CAR_RPC), net::RpcTarget::AllViaServer);
}

void PhotonManager::SpawnCar_RPC() { SpawnMyCar(); }

// The common way out when a car cannot be spawned. The flag outlives the call: the start call may
// still arrive afterwards, and TavroStartRace_RPC uses it to stay out of the race.
void PhotonManager::FailJoiningRace()
{
    _hasFailedJoiningRace = true;
    LeaveNetworkRoom();
    if (ApplicationManager* app = ApplicationManager::Instance()) app->ExitRace(false, false, true, false);
    SendCustomEvent(AnalyticsConstants::FailedJoiningMPRace);
}

// Finds the slot, creates the networked car there, registers it with the placer and reports
// Spawned. Each step that fails goes through FailJoiningRace and returns, so Spawned is published
// only for a registered car.
void PhotonManager::SpawnMyCar()
{
    // Reset first, or a failure in an earlier race would keep this client from starting the new
    // one.
    _hasFailedJoiningRace = false;
    TavroPlaceCars* placer = TavroPlaceCars::Instance();
    engine::Log::Warning("SpawnMyCar: TavroPlaceCars: {0}", placer ? placer->gameObject().name : std::string("null"));
    engine::Log::Warning("SpawnMyCar: TavroPlaceCars.GridPositions: {0}", placer ? placer->GridPositions.size() : 0);
    if (!placer || placer->GridPositions.empty()) {
        engine::Log::Warning("SpawnMyCar: Grid positions is null - Leaving race.");
        FailJoiningRace();
        return;
    }
    // The grid index comes from the host's order: one the track has no slot for takes no car.
    const Player* local = LocalPlayer();
    // Stays null when there is no local player or no index was published. GridSlot then gets
    // nullopt and the race is left.
    const std::int32_t* published = local ? net::Get<std::int32_t>(local->customProperties, GRID_POSITION_KEY) : nullptr;
    const std::optional<std::int32_t> gridIndex = published ? std::optional(*published) : std::nullopt;
    engine::Transform* slot = GridSlot(*placer, gridIndex);
    if (!slot) {
        // Entry 0 is not a slot, so the track has one slot fewer than entries. The list is known
        // not to be empty here, so the subtraction cannot wrap.
        engine::Log::Warning("SpawnMyCar: Grid position {0} is not one of the track's {1} - Leaving race.",
                             gridIndex ? std::to_string(*gridIndex) : std::string("none"), placer->GridPositions.size() - 1);
        FailJoiningRace();
        return;
    }
    engine::Log::Warning("SpawnMyCar: Spawning at GridPos: {0} on RollingPos: {1}", *gridIndex + 1, slot->gameObject().name);

    const ApplicationManager* app = ApplicationManager::Instance();
    const GameConstants::CarTypes carClass = app ? app->CurrentSelectedCar() : GameConstants::CarTypes::SuperLateModel;
    // The enumerator's name is part of the asset path, as in Cars/SuperLateModel, so renaming a
    // car type also changes which asset is looked up.
    const std::string path = "Cars/" + std::string(zorvex::EnumName(carClass));
    engine::GameObject* car = _networkObjects ? _networkObjects->Instantiate(path, slot->position(), slot->rotation(), 0) : nullptr;
    TavroCarControllerAI* race = car ? car->GetComponent<TavroCarControllerAI>() : nullptr;
    if (!race) {
        engine::Log::Warning("SpawnMyCar: No networked car of {0} - Leaving race.", path);
        if (car) engine::Destroy(*car);
        FailJoiningRace();
        return;
    }
    // Kept only once the controller was found, so the start call and DestroyLocalCar work on a
    // complete car.
    _localCar = car;
    const std::string driverName = PlayerName();

    TavroOtherPlayers controls;
    // All four driving aids are off and the car takes its input controls, since this is the car
    // the local player drives.
    controls.pitsAutoPilot = false;
    controls.autoSteering = false;
    controls.autoBrake = false;
    controls.autoThrottle = false;
    TavroControlAsigment assignment;
    assignment.useCarInputControls = true;
    controls.controlAsigments = assignment;

    // The hook sees the car before the placer knows it and while it is still active.
    if (raceCarLinks.localCarCreated) raceCarLinks.localCarCreated(*car);
    placer->AddNewPlayerCar(*race, controls, driverName);
    // The car waits inactive until TavroStartRace_RPC switches it on.
    car->SetActive(false);
    // Published last, so a client that reads Spawned can rely on this car being registered.
    SetLocalPlayerProperties(
        {{std::string(LOADING_READY_KEY), static_cast<std::int32_t>(LoadingScreenUI::MultiplayerLoadingState::Spawned)}});
    engine::Log::Message("SpawnMyCar: Registered car & set Hash to 'SPAWNED");
}

void PhotonManager::SendTavroStartRaceRPC()
{
    if (_photonView) _photonView->RPC(std::string(TAVRO_START_RACE_RPC), net::RpcTarget::AllViaServer);
}

void PhotonManager::TavroStartRace_RPC()
{
    if (_hasFailedJoiningRace) {
        engine::Log::Warning("Will not start race as I failed to join room!");
        return;
    }
    // EndOfGameMessage_RPC ignores a player who is already listed, so an order left from the last
    // race would swallow that player's finish in this one.
    _playerIdsFinishedRace.clear();
    if (UIManager* screens = UIManager::Instance()) screens->ShowUI(UIManager::UIScreen::InGame);
    if (TavroStatistics* standings = TavroStatistics::instance()) standings->StartTheRace();
    if (_localCar) _localCar->SetActive(true);
}

// The member is reset before the object is destroyed, so a second call finds no car and returns
// false. True means that there was a car and the network layer destroyed it.
bool PhotonManager::DestroyLocalCar()
{
    engine::GameObject* car = _localCar.get();
    _localCar.Reset();
    return car && _networkObjects && _networkObjects->Destroy(*car);
}
