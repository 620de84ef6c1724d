#pragma once

#include <functional>

namespace engine {
class GameObject;
}

namespace app {

// The first scene every run loads: the splash, which then loads the boot scene.
inline constexpr const char* FirstScene = "SplashScreen";
// The boot scene with the persistent managers and screens.
inline constexpr const char* BootScene = "Bootstrap";

// Registers every scene of the game with the engine; linkOnline, when given, adds the online
// parts to the boot scene (with its managers' object).
void RegisterScenes(std::function<void(engine::GameObject& managers)> linkOnline = {});

} // namespace app
