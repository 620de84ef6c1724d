#pragma once

// Fonts and the layout of texts: the atlas of DejaVu faces (sans and mono, regular and bold) at
// a ladder of pixel sizes, so that a title is drawn from glyphs rasterised near its own size;
// text measurement; rich-text tags; and lines broken at spaces to a width and aligned line by
// line. Headless runs build the same atlas on first use, so measurement is the same
// everywhere.

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace ui {

struct TextStyle {
    Text::Font font = Text::Font::Sans;
    bool bold = false;
    bool italic = false;
    float size = 18.0f;
    engine::Color color = engine::Color::white;
};

// A run of text in one style.
struct TextSpan {
    std::string text;
    TextStyle style;
};

// A run placed on a line: x and y of its top-left corner in units from the top-left of the box.
struct TextRun {
    std::string text;
    TextStyle style;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    int line = 0;
};

struct LaidOutText {
    std::vector<TextRun> runs;
    std::vector<float> lineWidths;
    // The size of the block of lines.
    engine::Vector2 size;
};

namespace fonts {
// The shared atlas (built on first use); a window's ImGui context draws from it.
ImFontAtlas& Atlas();
// The face's font rasterised nearest above this pixel size (the largest one past the ladder).
ImFont* Pick(Text::Font font, bool bold, float pixelSize);
// The width of one line of text at a size, in the same units as the size.
float Measure(const TextStyle& style, std::string_view text);
} // namespace fonts

// The spans of a text: with rich text, <b>, <i>, <color=#RRGGBB[AA]> or <color=name>,
// <size=N> and <smallcaps> (capitals at SMALL_CAPS_SCALE of the size; each closed by its </tag>)
// set the style; anything else, and every tag without rich text, is text.
inline constexpr float SMALL_CAPS_SCALE = 0.8f;
std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base, bool richText);

// Lines broken at spaces to the box's width (a word longer than the width breaks where it must)
// and at line breaks, each line aligned on its own, the block aligned in the box.
LaidOutText LayOutText(const std::vector<TextSpan>& spans, engine::Vector2 box, bool wrap, Text::Alignment alignment,
                       Text::VerticalAlignment verticalAlignment, float lineSpacing = 1.0f);

// A Text component's spans and layout in its rectangle.
std::vector<TextSpan> SpansOf(const Text& text, engine::Color color);
LaidOutText LayOut(const Text& text, engine::Color color);

} // namespace ui
