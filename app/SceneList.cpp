#include "app/SceneList.h"
#include "app/AssetsFolder.h"

#include "app/RaceSceneLinks.h"

#include "online/OnlineServices.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "racescene/InGameScreenBuilder.h"
#include "racescene/RaceScene.h"
#include "shell/BootScene.h"

namespace app {

void RegisterScenes(OnlineServices* online)
{
    // "SplashScreen", "Bootstrap", "Empty" and "EndOfCareer", then one scene per track with its
    // race parts.
    std::function<void(BootSceneParts&)> linkOnline;
    if (online) linkOnline = [online](BootSceneParts& parts) { online::LinkBootScene(parts, *online); };
    RegisterShellScenes(AssetsFolder(), engine::Application::isHeadless(), LinkRaceScene, linkOnline, {BuildRaceScreens});
    RegisterRaceScenes(AssetsFolder());
}

} // namespace app
