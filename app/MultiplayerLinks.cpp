/*
 * Fills the callback slots of the race set-up, the loading screen, the showroom and PhotonManager,
 * so that these parts work together without including one another. LinkMultiplayer is the entry
 * point: it stops if no PhotonManager exists, and otherwise installs the hooks on the objects it
 * finds at that moment. The lambdas capture nothing and look up the singletons they need when
 * called, so a manager that has gone yields a default or no action instead of a dangling pointer.
 */
#include "app/MultiplayerLinks.h"
#include "app/ResultsLinks.h"

#include "foundation/SwitchUserManager.h"
#include "frontend/CarRenderTexture.h"
#include "frontend/RaceSetupUI.h"
#include "online/AnalyticsManager.h"
#include "online/PhotonManager.h"
#include "platform/localisation/BadWordFilter.h"
#include "racescene/PlayerAPI.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "shell/LoadingScreenUI.h"
#include "shell/UIManager.h"

namespace app {

namespace {

// Menu queries fall back to plain values without a manager: not ready for multiplayer, an empty
// race name, an empty password. The word filter and the age check don't go through PhotonManager,
// so they answer even then.
void LinkRaceSetup(RaceSetupUI& setup)
{
    RaceSetupUI::Neighbours& links = setup.neighbours;
    links.multiplayerReady = [] {
        const PhotonManager* manager = PhotonManager::Instance();
        return manager && manager->IsConnectedAndReady();
    };
    links.createRoom = [](const std::string& name, const std::string& password, GameConstants::Tracks track, GameConstants::CarTypes car,
                          GameConstants::DayNight time, int laps, int maxPlayers) {
        if (PhotonManager* manager = PhotonManager::Instance()) {
            // The room size is narrowed to one byte here, so only values from 0 to 255 arrive
            // unchanged.
            manager->CreateRoom(name, password, track, car, time, laps, static_cast<std::uint8_t>(maxPlayers));
        }
    };
    links.defaultMultiplayerRaceName = [] {
        const PhotonManager* manager = PhotonManager::Instance();
        return manager ? manager->DefaultMultiplayerRaceName() : std::string();
    };
    links.generateRandomPassword = [] {
        const PhotonManager* manager = PhotonManager::Instance();
        return manager ? manager->GenerateRandomPassword() : std::string();
    };
    links.containsBadWord = [](const std::string& text) { return localisation::BadWordFilter::Shipped().ContainsBadWord(text); };
    links.isAgeRestricted = [] { return SwitchUserManager::AgeRestricted(); };
    links.sendCustomEvent = [](const std::string& name, const nlohmann::json& parameters) {
        if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->SendCustomEvent(name, parameters);
    };
}

// The loading screen's start handshake over the room's players and their loading states.
void LinkLoadingScreen(LoadingScreenUI& loading)
{
    LoadingScreenUI::Neighbours& links = loading.neighbours;
    // Builds a fresh snapshot on each call, so the loading screen holds no pointers into the room.
    // Outside a room the list is empty.
    links.roomPlayers = [] {
        std::vector<LoadingScreenUI::RoomPlayer> players;
        const PhotonManager* manager = PhotonManager::Instance();
        const net::Room* room = manager ? manager->CurrentRoom() : nullptr;
        if (!room) return players;
        for (const net::Player& member : room->players) {
            // A player for whom no state is found is still listed, with nullopt. That keeps
            // "nothing published yet" apart from a published state whose number is 0.
            const std::int32_t* state = net::Get<std::int32_t>(member.customProperties, PhotonManager::LOADING_READY_KEY);
            players.push_back({member.actorNumber, member.nickname, state ? std::optional<std::int32_t>(*state) : std::nullopt,
                               member.isLocal});
        }
        return players;
    };
    links.inRoom = [] {
        const PhotonManager* manager = PhotonManager::Instance();
        return manager && manager->InRoom();
    };
    links.isMasterClient = [] {
        const PhotonManager* manager = PhotonManager::Instance();
        return manager && manager->IsMasterClient();
    };
    links.publishLoadingState = [](LoadingScreenUI::MultiplayerLoadingState state) {
        // Publishes only while in a room. The state goes out under the key that roomPlayers reads,
        // and as the same std::int32_t; change the key or the type in both places together, or the
        // handshake no longer sees the states.
        if (PhotonManager* manager = PhotonManager::Instance(); manager && manager->InRoom()) {
            manager->SetLocalPlayerProperties({{std::string(PhotonManager::LOADING_READY_KEY), static_cast<std::int32_t>(state)}});
        }
    };
    links.leaveNetworkRoom = [] {
        if (PhotonManager* manager = PhotonManager::Instance()) manager->LeaveNetworkRoom();
    };
    links.sendSpawnCarRPC = [] {
        if (PhotonManager* manager = PhotonManager::Instance()) manager->SendSpawnCarRPC();
    };
    links.sendTavroStartRaceRPC = [] {
        if (PhotonManager* manager = PhotonManager::Instance()) manager->SendTavroStartRaceRPC();
    };
    links.sendCustomEvent = [](const std::string& name, const nlohmann::json& parameters) {
        if (PhotonManager* manager = PhotonManager::Instance()) manager->SendCustomEvent(name, parameters);
    };
}

} // namespace

// Screens and showroom are linked only if they exist when this runs; one created later keeps its
// slots as they were until this is called again.
void LinkMultiplayer()
{
    PhotonManager* photon = PhotonManager::Instance();
    if (!photon) return;
    photon->neighbours.isCurrentRaceMpRanked = [] {
        const PlayerAPI* player = PlayerAPI::Instance();
        return player && player->IsCurrentRaceMpRanked();
    };
    LinkMultiplayerResults();
    // When PhotonManager reports the local player's car, it is handed to the race scene's
    // assistant; without an assistant the report is dropped.
    photon->raceCarLinks.localCarCreated = [](engine::GameObject& car) {
        if (TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance()) assistant->OnCarCreated(car, true);
    };
    if (UIManager* screens = UIManager::Instance()) {
        // The cast gives null both for a missing screen and for one of another type, so
        // LinkRaceSetup gets a real RaceSetupUI or isn't called.
        if (auto* setup = dynamic_cast<RaceSetupUI*>(screens->RaceSetupUIInstance.get())) LinkRaceSetup(*setup);
        if (screens->LoadingScreenUIInstance) LinkLoadingScreen(*screens->LoadingScreenUIInstance);
    }
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) {
        showroom->neighbours.roomCar = [] {
            const PhotonManager* manager = PhotonManager::Instance();
            // The room is checked as well as the manager, since there may be no current race room;
            // the showroom then gets SuperLateModel.
            return manager && manager->CurrentRaceRoom ? manager->CurrentRaceRoom->Car : GameConstants::CarTypes::SuperLateModel;
        };
    }
}

} // namespace app
