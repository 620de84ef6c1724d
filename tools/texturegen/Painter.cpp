/*
 * Draws simple shapes and bitmap text onto an image it refers to but does not own, so the image
 * must outlive the painter. Rectangles, discs, lines and glyphs all end up in Put, which clips to
 * the picture and blends by alpha. Shapes may therefore hang over the edges, and later calls paint
 * over earlier ones.
 */
#include "tools/texturegen/Painter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace texturegen {

namespace {

// Rows of each glyph, top first, bit 4 the leftmost pixel.
struct Glyph {
    char c;
    std::array<unsigned char, 7> rows;
};

// Lookup is by exact character and the letters are upper case; a character without an entry is not
// drawn.
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const Glyph* Find(char c)
{
    for (const Glyph& g : kFont) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

} // namespace

engine::Color Hex(std::string_view text)
{
    if (text.starts_with('#')) text.remove_prefix(1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The text must be six hexadecimal digits to the end once a leading # is dropped. "#ff7a2f"
    // gives 1.0, 122/255 and 47/255, while "#abc" is too short and gives white.
    if (error != std::errc() || end != text.data() + text.size() || text.size() != 6) return engine::Color::white;
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>(value & 0xFF) / 255.0f, 1.0f};
}

void Painter::Put(int x, int y, engine::Color colour)
{
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // Opaque colours replace the pixel outright, with no need to read it.
    if (colour.a >= 1.0f) {
        image_.SetPixel(x, y, colour);
        return;
    }
    const engine::Color under = image_.GetPixel(x, y);
    // Source-over blending with colours not multiplied by alpha, hence the division by the
    // resulting alpha. Alpha 0.6 over 0.5 gives 0.8, with the new colour weighing 0.75 and the old
    // 0.25. Painting a fully clear colour leaves the pixel as it was, so this cannot erase.
    const float a = colour.a + under.a * (1.0f - colour.a);
    if (a <= 0.0f) return;
    const auto mix = [&](float c, float u) { return (c * colour.a + u * under.a * (1.0f - colour.a)) / a; };
    image_.SetPixel(x, y, {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b), a});
}

void Painter::Fill(engine::Color colour) { Rect(0, 0, image_.width, image_.height, colour); }

void Painter::Rect(int x, int y, int width, int height, engine::Color colour)
{
    for (int j = y; j < y + height; ++j) {
        for (int i = x; i < x + width; ++i) Put(i, j, colour);
    }
}

void Painter::Disc(float cx, float cy, float radius, engine::Color colour)
{
    // The extra pixel on each side makes up for the casts cutting fractions off; the test on pixel
    // centres decides what is painted.
    for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y) {
        for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) Put(x, y, colour);
        }
    }
}

void Painter::Line(float x0, float y0, float x1, float y1, float thickness, engine::Color colour)
{
    const float length = std::hypot(x1 - x0, y1 - y0);
    // Discs are stamped about half a pixel apart, so a length of 10 takes 21 of them. At least one
    // step avoids dividing by zero for a line of no length. The discs overlap, so a translucent
    // colour builds up along the line.
    const int steps = std::max(1, static_cast<int>(length * 2.0f));
    for (int s = 0; s <= steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness * 0.5f, colour);
    }
}

void Painter::Text(std::string_view text, int x, int y, int scale, engine::Color colour, float shear)
{
    int left = x;
    for (char c : text) {
        if (const Glyph* glyph = Find(c)) {
            for (int row = 0; row < 7; ++row) {
                // The bottom row stays put and higher rows shift further: with shear 0.25 and
                // scale 2 the top row moves 3 pixels.
                const int lean = static_cast<int>(std::lround(shear * static_cast<float>((6 - row) * scale)));
                for (int col = 0; col < 5; ++col) {
                    if (glyph->rows[static_cast<std::size_t>(row)] & (0x10 >> col)) {
                        Rect(left + col * scale + lean, y + row * scale, scale, scale, colour);
                    }
                }
            }
        }
        // Five columns plus one of space. The advance also happens for a character without a
        // glyph, which leaves a gap and keeps the width equal to TextWidth.
        left += 6 * scale;
    }
}

} // namespace texturegen
