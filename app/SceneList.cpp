#include "app/SceneList.h"
#include "app/AssetsFolder.h"

#include "app/MultiplayerLinks.h"
#include "app/RaceSceneLinks.h"

#include "foundation/CareerModeManager.h"
#include "frontend/EndOfCareerScreen.h"
#include "frontend/FrontEnd.h"
#include "online/OnlineServices.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "racescene/InGameScreenBuilder.h"
#include "racescene/RaceHelpers.h"
#include "racescene/RaceScene.h"
#include "shell/BootScene.h"
#include "shell/DebugUIManager.h"

namespace app {

void RegisterScenes(OnlineServices* online, bool developerActions)
{
    // "SplashScreen", "Bootstrap" (with the menus), "Empty" and "EndOfCareer", then one scene
    // per track with its race parts.
    const auto linkBoot = [online, developerActions](BootSceneParts& parts) {
        parts.overlay.DeveloperActionsAllowed = developerActions;
        // The player's standing in a cup, as the race presentation writes a place.
        parts.career.neighbours.formatPlacement = RaceHelpers::FormatPlayerPlacement;
        LinkOverlayToRaceScene(parts.overlay);
        if (!online) return;
        online::LinkBootScene(parts, *online);
        LinkMultiplayer();
    };
    RegisterShellScenes(AssetsFolder(), engine::Application::isHeadless(), LinkRaceScene, linkBoot, frontend::LinkFrontEnd,
                        {.frontend = {}, .race = BuildRaceScreens});
    // In the place of the shell's empty first-time flow frames.
    frontend::RegisterFrontEndTemplates();
    RegisterRaceScenes(AssetsFolder());
    // In the place of the shell's empty end-of-cup scene.
    RegisterEndOfCareerScene();
}

} // namespace app
