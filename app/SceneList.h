#pragma once

namespace app {

// The boot scene, the first scene every run loads.
inline constexpr const char* BootScene = "Bootstrap";

// Registers every scene of the game with the engine.
void RegisterScenes();

} // namespace app
