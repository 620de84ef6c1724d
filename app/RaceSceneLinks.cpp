#include "app/RaceSceneLinks.h"

#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "racescene/TrackManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "shell/ApplicationManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/DebugUIManager.h"

#include "foundation/EnumReflection.h"

namespace app {

void LinkRaceScene(ApplicationManager& application)
{
    // The grid placer takes the player's template by car class name and each computer driver's
    // by that name with "AI"; with an empty list a launched track spawns no car at all, so no
    // player car exists and the in-race screen reads as the home screen.
    if (TavroLevelLoadVariables* loader = application.TavroLoader.get()) {
        loader->CarsForRace.clear();
        for (const auto& member : zorvex::EnumMembers<GameConstants::CarTypes>()) {
            loader->CarsForRace.push_back(RaceCarTemplatePath(member.value, false));
            loader->CarsForRace.push_back(RaceCarTemplatePath(member.value, true));
        }
    }

    ApplicationManager::Neighbours& links = application.neighbours;
    links.playerCarExists = [] { return PlayerAPI::Instance() != nullptr; };
    links.isPlayerCar = [](const TavroCarControllerAI& car) { return car.GetComponent<PlayerAPI>() != nullptr; };
    // A game controller steers the player's car.
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        input->neighbours.playerCarController = []() -> vehiclephysics::VehicleController* {
            PlayerAPI* player = PlayerAPI::Instance();
            return player ? player->VechicleControllerInstance.get() : nullptr;
        };
    }
    links.setPreferredControls = [] {
        if (PlayerAPI* player = PlayerAPI::Instance()) player->SetPreferredControls();
    };
    links.blockAds = [](bool block) {
        if (TrackManager* track = TrackManager::Instance()) track->BlockAds(block);
    };
    links.raceStandings = [] {
        std::vector<TavroCarControllerAI*> cars;
        TrackManager* track = TrackManager::Instance();
        if (!track || !track->TavroStatisticsInstance) return cars;
        for (const auto& car : track->TavroStatisticsInstance->OpponentsVar) {
            if (car) cars.push_back(car.get());
        }
        return cars;
    };
}

void LinkOverlayToRaceScene(DebugUIManager& overlay)
{
    overlay.neighbours.setAutoPilot = [](bool isAutoPilot) {
        PlayerAPI* player = PlayerAPI::Instance();
        if (!player) return;
        player->SetAutoPilot(isAutoPilot);
        // The wheels and the car's bodies on the layer the cars of an online race collide on.
        const int layer = engine::LayerMask::NameToLayer("MultiplayerCarCollision");
        if (layer < 0) {
            engine::Log::Warning("There is no layer MultiplayerCarCollision; the car keeps its layers.");
            return;
        }
        for (engine::WheelCollider* wheel : engine::FindObjectsOfType<engine::WheelCollider>()) wheel->gameObject().layer = layer;
        std::string lastName;
        for (engine::MeshCollider* body : player->GetComponentsInChildren<engine::MeshCollider>(true)) {
            body->gameObject().layer = layer;
            lastName = body->gameObject().name;
        }
        for (engine::MeshCollider* body : engine::FindObjectsOfType<engine::MeshCollider>()) {
            if (!lastName.empty() && body->gameObject().name == lastName) body->gameObject().layer = layer;
        }
    };
}

} // namespace app
