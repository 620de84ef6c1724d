#pragma once

// The game's boot scene with the menus, headless, with stand-in track scenes.

#include "frontend/CarRenderTexture.h"
#include "frontend/CarSelectionUI.h"
#include "frontend/FrontEnd.h"
#include "frontend/RaceSetupUI.h"
#include "frontend/TrackSelectionUI.h"
#include "platform/render/Resources.h"
#include "racescene/CarVisuals.h"
#include "tests/shell/ShellFixture.h"

class FrontEndTest : public ShellTest {
protected:
    explicit FrontEndTest(bool keepFirstTimeFlow = false) : ShellTest(keepFirstTimeFlow, frontend::LinkFrontEnd) {}

    void RegisterTemplates() override
    {
        frontend::RegisterFrontEndTemplates();
        // The skins' pictures, found by resource path as in the game.
        render::Resources::SetRoot(std::filesystem::path(ZORVEX_ASSETS_DIR) / "textures");
    }

    CarRenderTexture& showroom() { return *CarRenderTexture::Instance(); }
    CarSelectionUI& carPicker() { return dynamic_cast<CarSelectionUI&>(*screens().CarSelectionUIInstance); }
    TrackSelectionUI& trackPicker() { return dynamic_cast<TrackSelectionUI&>(*screens().TrackSelectionUIInstance); }
    RaceSetupUI& raceSetup() { return dynamic_cast<RaceSetupUI&>(*screens().RaceSetupUIInstance); }

    // The screen shown fresh from the home screen, as a player reaches it.
    void ShowFromHome(UIManager::UIScreen screen)
    {
        screens().ClearNavigationHistory();
        screens().ShowUI(UIManager::UIScreen::HomeScreen);
        screens().ShowUI(screen);
    }
};
