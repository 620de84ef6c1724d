#include "app/SceneList.h"

#include "app/RaceSceneLinks.h"

#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "racescene/RaceScene.h"
#include "shell/BootScene.h"

namespace app {

void RegisterScenes(std::function<void(engine::GameObject& managers)> linkOnline)
{
    // "SplashScreen", "Bootstrap", "Empty" and "EndOfCareer", then one scene per track with its
    // race parts.
    RegisterShellScenes(ZORVEX_ASSETS_DIR, engine::Application::isHeadless(), LinkRaceScene, std::move(linkOnline));
    RegisterRaceScenes(ZORVEX_ASSETS_DIR);
}

} // namespace app
