#pragma once

#include "platform/render/Texture.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace render {

// Pictures found by resource path ("DriverData/SuperLateModel/Ann_Lee_0", no extension): PNG
// files under one root folder, read once and shared until nothing else holds them and
// UnloadUnusedAssets runs. Main thread only.
class Resources {
public:
    // The folder the paths start from (the game's assets/textures).
    static void SetRoot(std::filesystem::path folder);
    static const std::filesystem::path& Root();
    // The picture at path, or null when no such file reads as a picture.
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // Forgets every loaded picture that only the cache still holds.
    static void UnloadUnusedAssets();
    static std::size_t LoadedCount();
};

} // namespace render
