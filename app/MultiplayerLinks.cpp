#include "app/MultiplayerLinks.h"

#include "foundation/SwitchUserManager.h"
#include "frontend/CarRenderTexture.h"
#include "frontend/RaceSetupUI.h"
#include "online/AnalyticsManager.h"
#include "online/PhotonManager.h"
#include "platform/localisation/BadWordFilter.h"
#include "racescene/PlayerAPI.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "shell/UIManager.h"

namespace app {

namespace {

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

} // namespace

void LinkMultiplayer()
{
    PhotonManager* photon = PhotonManager::Instance();
    if (!photon) return;
    photon->neighbours.isCurrentRaceMpRanked = [] {
        const PlayerAPI* player = PlayerAPI::Instance();
        return player && player->IsCurrentRaceMpRanked();
    };
    photon->raceCarLinks.localCarCreated = [](engine::GameObject& car) {
        if (TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance()) assistant->OnCarCreated(car, true);
    };
    if (UIManager* screens = UIManager::Instance()) {
        if (auto* setup = dynamic_cast<RaceSetupUI*>(screens->RaceSetupUIInstance.get())) LinkRaceSetup(*setup);
    }
    if (CarRenderTexture* showroom = CarRenderTexture::Instance()) {
        showroom->neighbours.roomCar = [] {
            const PhotonManager* manager = PhotonManager::Instance();
            return manager && manager->CurrentRaceRoom ? manager->CurrentRaceRoom->Car : GameConstants::CarTypes::SuperLateModel;
        };
    }
}

} // namespace app
