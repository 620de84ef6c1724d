#include "app/SceneList.h"
#include "app/AssetsFolder.h"

#include "app/RaceSceneLinks.h"

#include "frontend/FrontEnd.h"
#include "online/OnlineServices.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "racescene/EndOfRaceScreenBuilder.h"
#include "racescene/InGameScreenBuilder.h"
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
        LinkOverlayToRaceScene(parts.overlay);
        if (online) online::LinkBootScene(parts, *online);
    };
    RegisterShellScenes(AssetsFolder(), engine::Application::isHeadless(), LinkRaceScene, linkBoot, frontend::LinkFrontEnd,
                        {.frontend = {}, .race = BuildRaceScreens, .results = racescene::BuildResultsScreen});
    // In the place of the shell's empty first-time flow frames.
    frontend::RegisterFrontEndTemplates();
    RegisterRaceScenes(AssetsFolder());
}

} // namespace app
