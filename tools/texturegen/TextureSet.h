#pragma once

// Every picture the game loads by resource path, drawn from fixed recipes: the preset skin of
// every roster driver (and each alternate livery), the custom-skin patterns and the three
// class masks, the garage's thumbnail of each of these skins, the two car-number fonts, and the
// icons (countdown, mud splats, flags, the stand-in artwork of the trackside boards, time of
// day, track pictures).

#include "platform/render/Image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace texturegen {

struct TextureFile {
    std::string path; // resource path, no extension
    render::Image image;
};

// tracksDir holds the track files whose racing lines the track pictures trace.
std::vector<TextureFile> BuildTextureSet(const std::filesystem::path& tracksDir);

} // namespace texturegen
