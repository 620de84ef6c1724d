#pragma once

// Drawing on small RGBA pictures for the generator: filled shapes, lines and a 5 x 7 pixel font.

#include "platform/math/Color.h"
#include "platform/render/Image.h"

#include <string_view>

namespace texturegen {

// "#rrggbb" as a colour; white for anything else.
engine::Color Hex(std::string_view text);

class Painter {
public:
    explicit Painter(render::Image& image) : image_(image) {}

    void Fill(engine::Color colour);
    void Rect(int x, int y, int width, int height, engine::Color colour);
    void Disc(float cx, float cy, float radius, engine::Color colour);
    // A line of the given thickness between two points.
    void Line(float x0, float y0, float x1, float y1, float thickness, engine::Color colour);
    // Text in the 5 x 7 font, each font pixel drawn as a square of scale pixels; shear slants
    // the glyphs (pixels per row, leaning right as rows go up).
    void Text(std::string_view text, int x, int y, int scale, engine::Color colour, float shear = 0.0f);
    static int TextWidth(std::string_view text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

private:
    void Put(int x, int y, engine::Color colour);
    render::Image& image_;
};

} // namespace texturegen
