/*
 * Connects the menus to the shell at boot. The showroom is built first, the career and preferences
 * callbacks are then pointed at it, and the screen builder is handed over for the shell to run
 * later. Through these callbacks the preferences send car textures to the showroom without
 * depending on it.
 */
#include "frontend/FrontEnd.h"

#include "foundation/CareerModeManager.h"
#include "foundation/PlayerPreferencesManager.h"
#include "frontend/CarRenderTexture.h"
#include "frontend/CarSelectionUI.h"
#include "frontend/FTUEUI.h"
#include "frontend/FrontEndScreens.h"
#include "frontend/GarageUI.h"
#include "frontend/StoreUI.h"
#include "frontend/RaceSetupUI.h"
#include "frontend/ShowroomScene.h"
#include "frontend/TrackSelectionUI.h"
#include "frontend/builders/FrontEndBuilders.h"
#include "platform/ui/UiBuilder.h"
#include "shell/UIManager.h"

namespace frontend {

void LinkFrontEnd(PlayerPreferencesManager& preferences, ScreenBuilders& builders)
{
    CarRenderTexture& showroom = showroom::BuildShowroom();
    // The two texture callbacks capture this reference and test it on each call, so a request made
    // while it is empty does nothing.
    engine::Ref<CarRenderTexture> cars(&showroom);
    // The end of a cup puts the class of the career's cup on the podium.
    showroom.neighbours.careerCarType = [] {
        // The career is looked up when the podium asks, not when the link is made. Without a
        // career manager the answer is SuperLateModel.
        const CareerModeManager* career = CareerModeManager::Instance();
        return career ? career->GetCurrentCarType() : GameConstants::CarTypes::SuperLateModel;
    };
    PlayerPreferencesManager::Neighbours& links = preferences.EditNeighbours();
    links.setPresetCarTexture = [cars](GameConstants::Driver driver, GameConstants::CarTypes car, int alternate) {
        if (cars) cars->SetPresetCarTexture(driver, car, alternate);
    };
    links.setCustomCarTexture = [cars](GameConstants::CarTypes car, const PlayerPreferences::CarData::SkinData& skin) {
        if (cars) cars->SetCustomCarTexture(car, skin);
    };
    // Only the function is stored here; the screens come into being when it is called with a
    // manager and a canvas.
    builders.frontend = BuildFrontEndScreens;
}

void BuildFrontEndScreens(UIManager& manager, engine::GameObject& canvas)
{
    manager.CarSelectionUIInstance = &BuildCarSelection(canvas);
    manager.TrackSelectionUIInstance = &BuildTrackSelection(canvas);
    manager.RaceSetupUIInstance = &BuildRaceSetup(canvas);
    manager.ControlsUIInstance = &BuildControls(canvas);
    manager.AppSettingsUIInstance = &BuildAppSettings(canvas);
    manager.LeaderboardsUInstance = &BuildLeaderboards(canvas);
    manager.CareerUIInstance = &BuildCareer(canvas);
    manager.GarageUIInstance = &BuildGarage(canvas);
    manager.StoreUIInstance = &BuildStore(canvas);
    manager.StatisticsUIInstance = &BuildStatistics(canvas);
}

void RegisterFrontEndTemplates()
{
    engine::Templates::Register("UI/FTUEUI", BuildFTUE);
    engine::Templates::Register(kCarSkinButtonTemplate, BuildCarSkinButtonTemplate);
    engine::Templates::Register(kCarPartColourElementTemplate, BuildCarPartColourTemplate);
    engine::Templates::Register(kStoreSkinButtonTemplate, BuildStoreSkinButtonTemplate);
    // The popup has no builder of its own: a stretched rect and the component are the whole
    // template.
    engine::Templates::Register("UI/FTUEPopup", [](engine::GameObject& root) {
        ui::Build::Rect(root).Stretch();
        root.AddComponent<FTUEPopup>();
    });
}

} // namespace frontend
