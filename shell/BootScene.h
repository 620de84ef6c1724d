#pragma once

#include "shell/ShellScreens.h"

#include <filesystem>
#include <functional>

class ApplicationManager;
class CareerModeManager;
class DebugUIManager;
class ImportSpreadSheetDataManager;
class PlayerPreferencesManager;
class PlayerStatisticsManager;
class UIManager;
namespace engine {
class GameObject;
}

// The boot scene's parts a layer above the shell wires itself to as the scene is built (the
// online layer adds its managers under `managers` and fills the seams these leave open).
struct BootSceneParts {
    engine::GameObject& managers;
    ApplicationManager& application;
    PlayerPreferencesManager& preferences;
    PlayerStatisticsManager& statistics;
    ImportSpreadSheetDataManager& tables;
    CareerModeManager& career;
    DebugUIManager& overlay; // the developer overlay, not yet created: set its fields before it wakes
    UIManager& screens;      // the screen set, every screen built
};

// The front-end menus' part of the boot scene, run before the screens are built: adds the
// showroom, wires the preferences to it and sets the builders of the menus' screens.
using LinkFrontEnd = std::function<void(PlayerPreferencesManager& preferences, ScreenBuilders& builders)>;

// Registers the shell's scenes: "SplashScreen" (logo, tip, the held load of the boot scene),
// "Bootstrap" (the persistent managers and screens), "Empty" (the scene under the menus between
// races) and "EndOfCareer". assetsDir holds the sounds, tables and localisation.
// linkRaceScene, when given, wires the application state to the race scene's parts (the
// player's car, the standings, the track manager) as the boot scene is built; linkFrontEnd, when
// given, builds the menus (without it their screens are empty frames and there is no showroom);
// linkOnline, when given, runs last, once the managers and screens exist; screens, when given,
// build the screens of the other folders above the shell (the race scene's in-race screen) into
// the screen set.
void RegisterShellScenes(const std::filesystem::path& assetsDir, bool headless,
                         std::function<void(ApplicationManager&)> linkRaceScene = {},
                         std::function<void(BootSceneParts&)> linkOnline = {}, LinkFrontEnd linkFrontEnd = {},
                         ScreenBuilders screens = {});
