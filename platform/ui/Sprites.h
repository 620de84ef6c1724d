#pragma once

// The pictures images name by resource path ("TrackSelectionIconsSmall/ElbowsUp"): textures
// registered by the code that makes them, or PNG files under the sprite folder
// ("<folder>/TrackSelectionIconsSmall/ElbowsUp.png"), loaded on first use and kept. A path
// with no picture is remembered as missing and drawn as the image's plain colour.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace render {
class Texture;
}

namespace ui::sprites {

void SetFolder(std::filesystem::path folder);
void Register(std::string path, std::shared_ptr<render::Texture> texture);
// The picture at the path, or null.
std::shared_ptr<render::Texture> Find(std::string_view path);

} // namespace ui::sprites
