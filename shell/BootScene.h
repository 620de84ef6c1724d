#pragma once

#include <filesystem>
#include <functional>

class ApplicationManager;
namespace engine {
class GameObject;
}

// Registers the shell's scenes: "SplashScreen" (logo, tip, the held load of the boot scene),
// "Bootstrap" (the persistent managers and screens), "Empty" (the scene under the menus between
// races) and "EndOfCareer". assetsDir holds the sounds, tables and localisation.
// linkRaceScene, when given, wires the application state to the race scene's parts (the
// player's car, the standings, the track manager) as the boot scene is built. linkOnline, when
// given, runs last, once the managers and screens exist, with the persistent managers' object.
void RegisterShellScenes(const std::filesystem::path& assetsDir, bool headless,
                         std::function<void(ApplicationManager&)> linkRaceScene = {},
                         std::function<void(engine::GameObject& managers)> linkOnline = {});
