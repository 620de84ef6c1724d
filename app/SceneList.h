#pragma once

class OnlineServices;

namespace app {

// The first scene every run loads: the splash, which then loads the boot scene.
inline constexpr const char* FirstScene = "SplashScreen";
// The boot scene with the persistent managers and screens.
inline constexpr const char* BootScene = "Bootstrap";

// Registers every scene of the game with the engine; with online services, the boot scene gets
// the online managers over them. developerActions: the developer overlay shows its actions.
void RegisterScenes(OnlineServices* online = nullptr, bool developerActions = false);

} // namespace app
