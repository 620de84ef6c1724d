#include "app/SceneList.h"

#include "platform/engine/Scene.h"

namespace app {

void RegisterScenes()
{
    // The boot scene is empty until the managers that live in it exist.
    engine::SceneManager::RegisterScene(BootScene, [](engine::Scene&) {});
}

} // namespace app
