#include "app/SceneList.h"
#include "app/AssetsFolder.h"

#include "app/RaceSceneLinks.h"

#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "racescene/RaceScene.h"
#include "shell/BootScene.h"

namespace app {

void RegisterScenes()
{
    // "SplashScreen", "Bootstrap", "Empty" and "EndOfCareer", then one scene per track with its
    // race parts.
    RegisterShellScenes(AssetsFolder(), engine::Application::isHeadless(), LinkRaceScene);
    RegisterRaceScenes(AssetsFolder());
}

} // namespace app
