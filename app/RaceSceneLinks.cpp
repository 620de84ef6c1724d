#include "app/RaceSceneLinks.h"

#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"
#include "racescene/InGameScreenBuilder.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceInfoSectionHandler.h"
#include "racescene/TrackManager.h"
#include "racescene/TrackerManager.h"
#include "racescene/visuals/CarLookResources.h"
#include "shell/ApplicationManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/DebugUIManager.h"
#include "shell/UIManager.h"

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

    // The car look's render resources, as the editor would have set them.
    const CarLookResources resources;
    application.KVDDirtShader = resources.KVDDirtShader;
    application.KVDDirtWithCustomSkinShader = resources.KVDDirtWithCustomSkinShader;
    application.OutlineShader = resources.OutlineShader;
    application.TMP_FontAsset1 = resources.TMP_FontAsset1;
    application.TMP_FontAsset2 = resources.TMP_FontAsset2;
    application.CustomSkinMaskModified = resources.CustomSkinMaskModified;
    application.CustomSkinMaskLateModel = resources.CustomSkinMaskLateModel;
    application.CustomSkinMaskStreetStock = resources.CustomSkinMaskStreetStock;

    ApplicationManager::Neighbours& links = application.neighbours;
    links.cleanupNameTags = [] {
        if (InGameScreenUI* screen = InGameScreenUI::Current(); screen && screen->TrackerManagerInstance) {
            screen->TrackerManagerInstance->Cleanup();
        }
    };
    links.playerCarExists = [] { return PlayerAPI::Instance() != nullptr; };
    links.isPlayerCar = [](const TavroCarControllerAI& car) { return car.GetComponent<PlayerAPI>() != nullptr; };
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

    // The input manager's in-race calls: a game controller steers the player's car; its or the
    // keyboard's pause, the visor button and the next-camera button do what the in-race screen's
    // buttons do (in place of the boot scene's own pause).
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        CF2KVDManager::Neighbours& controls = input->neighbours;
        controls.playerCarController = []() -> vehiclephysics::VehicleController* {
            PlayerAPI* player = PlayerAPI::Instance();
            return player ? player->VechicleControllerInstance.get() : nullptr;
        };
        controls.pauseRace = [] {
            if (InGameScreenUI* screen = InGameScreenUI::Current()) screen->OnPauseButtonClick();
        };
        controls.cleanVisor = [] {
            if (InGameScreenUI* screen = InGameScreenUI::Current()) screen->OnVisorButtonClick();
        };
        controls.nextCamera = [] {
            if (InGameScreenUI* screen = InGameScreenUI::Current()) screen->OnCameraButtonClick();
        };
    }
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

void LinkPauseMenuToRaceScene(UIManager& screens)
{
    PauseMenuUI* pause = screens.PauseMenuUIInstance.get();
    if (!pause) return;
    // Under the menu's buttons, on its side panel.
    engine::Transform* panel = pause->transform().Find("Background/Panel");
    engine::Ref<RaceInfoSectionHandler> info(&BuildRaceInfoSection(panel ? panel->gameObject() : pause->gameObject(), {0, -230}));
    pause->neighbours.refreshRaceInfo = [info] {
        if (info) info->RefreshVisuals();
    };
}

} // namespace app
