#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

#include <memory>

namespace render {

// The scene-wide lighting a scene carries (the game sets it per time of day): ambient light,
// linear fog and the sky colour that cameras clearing to the skybox show. The first active
// one of the loaded scenes is used; without one, the defaults below.
class RenderSettings : public engine::Behaviour {
public:
    engine::Color ambientLight{0.35f, 0.35f, 0.4f, 1.0f};
    bool fog = false;
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStartDistance = 100.0f;
    float fogEndDistance = 600.0f;
    engine::Color skyColor{0.45f, 0.62f, 0.85f, 1.0f};
    // The sky as a material: when set, its "_Color" is the sky (textured skies are not drawn yet).
    std::shared_ptr<const Material> skybox;

    engine::Color sky() const { return skybox ? skybox->color() : skyColor; }
};

// The one directional light the renderer lights with (the sun or the moon): it shines along
// its transform's forward. The first active light of the loaded scenes is used; without one,
// only the ambient light.
class Light : public engine::Behaviour {
public:
    engine::Color color = engine::Color::white;
    float intensity = 1.0f;
};

} // namespace render
