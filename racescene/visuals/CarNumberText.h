#pragma once

// A car number drawn in the 3D scene: one quad per digit, cut from a number font (a row of ten
// glyph cells, red the face, green the outline), in a face colour with an outline colour. The
// text faces along the object's -z.

#include "platform/engine/Engine.h"
#include "platform/math/Color.h"

#include <memory>
#include <string>

namespace render {
class Material;
class MeshRenderer;
} // namespace render

class CarNumberText : public engine::Behaviour {
public:
    std::string text;
    // Resource path of the font picture.
    std::string font;
    engine::Color faceColor = engine::Color::white;
    float height = 0.4f; // metres

    // The font material's outline colour, as the number's skin sets it.
    render::Material& fontMaterial();
    // Rebuilds the digits from text, font and colours.
    void Refresh();
    const std::string& shownFont() const { return shownFont_; }

    void Awake() override;

private:
    // Its renderer, made when first needed (a hidden text wakes only when first shown).
    render::MeshRenderer& Renderer();
    engine::Ref<render::MeshRenderer> renderer_;
    std::string shownFont_;
};
