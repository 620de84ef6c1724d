#pragma once

#include "platform/render/Texture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace render {

// Pictures found by resource path ("DriverData/SuperLateModel/Ann_Lee_0", no extension), for
// materials and the widgets' images alike: pictures registered by the code that makes them, or
// PNG files under one root folder, read once and shared until nothing else holds them and
// UnloadUnusedAssets runs. A loaded picture is clamped at its edges. Main thread only.
class Resources {
public:
    // The folder the paths start from (the game's assets/textures).
    static void SetRoot(std::filesystem::path folder);
    static const std::filesystem::path& Root();
    // Makes path find this picture before any file; kept until replaced.
    static void Register(std::string path, std::shared_ptr<Texture> texture);
    // The picture at path, or null when none is registered and no such file reads as a picture.
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // Forgets every loaded picture that only the cache still holds.
    static void UnloadUnusedAssets();
    static std::size_t LoadedCount();
};

} // namespace render
