#pragma once

#include <filesystem>

// Registers the shell's scenes: "SplashScreen" (logo, tip, the held load of the boot scene),
// "Bootstrap" (the persistent managers and screens), "Empty" (the scene under the menus between
// races) and "EndOfCareer". assetsDir holds the sounds, tables and localisation.
void RegisterShellScenes(const std::filesystem::path& assetsDir, bool headless);
