#pragma once

// The car look's shaders: the two mud shaders of the skins (preset and custom) and the car
// number's. Their names are the application's render resources (ApplicationManager); the
// window's renderer learns them once at start.

#include <string_view>

namespace render {
class Renderer;
}

namespace carshaders {

inline constexpr std::string_view Dirt = "KVD/Dirt";
inline constexpr std::string_view DirtWithCustomSkin = "KVD/DirtWithCustomSkin";
inline constexpr std::string_view CarNumber = "KVD/CarNumber";

// False when one of them does not build (the log says why); the cars then draw as "Lit".
bool Define(render::Renderer& renderer);

} // namespace carshaders
