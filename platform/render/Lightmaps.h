#pragma once

// Baked lighting as plain state: the scene's lightmap list and its reflection probes. The
// renderer draws neither yet (one sun and ambient light only); the game swaps their textures
// by time of day, and a renderer that bakes or samples them reads them here.

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"

#include <memory>
#include <vector>

namespace render {

struct LightmapData {
    std::shared_ptr<const Texture> lightmapColor;
    std::shared_ptr<const Texture> lightmapDir; // none: the lightmap has no direction map
};

// The loaded scene's lightmaps; empty after an engine reset.
class LightmapSettings {
public:
    static const std::vector<LightmapData>& lightmaps();
    static void SetLightmaps(std::vector<LightmapData> lightmaps);
};

class ReflectionProbe : public engine::Behaviour {
public:
    enum class Mode { Baked, Custom };
    Mode mode = Mode::Baked;
    std::shared_ptr<const Texture> bakedTexture;
    std::shared_ptr<const Texture> customBakedTexture;
};

} // namespace render
