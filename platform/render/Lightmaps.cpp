/*
 * Keeps one process-wide lightmap list that both accessors share, created on first use.
 */
#include "platform/render/Lightmaps.h"

#include "platform/engine/Engine.h"

namespace render {

namespace {

std::vector<LightmapData>& Lightmaps()
{
    static std::vector<LightmapData> lightmaps;
    // Being static, the reset handler is added once, however often the list is read.
    static const auto cleared = engine::Engine::onReset().Add([] { Lightmaps().clear(); });
    (void)cleared;
    return lightmaps;
}

} // namespace

const std::vector<LightmapData>& LightmapSettings::lightmaps() { return Lightmaps(); }

void LightmapSettings::SetLightmaps(std::vector<LightmapData> lightmaps) { Lightmaps() = std::move(lightmaps); }

} // namespace render
