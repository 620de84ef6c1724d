/*
 * Paints a small side view of a car from the part cells of a skin texture. One drawing routine
 * lays out the shapes and asks a callback for the colour of a part at a point of its cell, so the
 * two public functions differ only in the callback they pass. A preset's callback reads the skin
 * pixel as it is, while a custom scheme's multiplies the pattern pixel by that part's default
 * colour.
 */
#include "tools/texturegen/Thumbnails.h"

#include "foundation/PlayerPreferences.h"
#include "racescene/visuals/SkinLayout.h"
#include "tools/texturegen/Painter.h"

#include <functional>

namespace texturegen {

namespace {

using engine::Color;
namespace layout = skinlayout;
using GameConstants::CarTypes;

// The colour of a part at (u, v) of its cell, both 0..1 from the cell's top-left corner.
using PartColour = std::function<Color(std::string_view part, float u, float v)>;

// Fills a rectangle of the thumbnail from a part's cell stretched over it.
void Panel(render::Image& image, int x, int y, int width, int height, std::string_view part, const PartColour& colour)
{
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // The half samples at pixel centres and keeps u strictly inside 0..1: for a width of
            // 16 it runs from 0.03125 to 0.96875.
            const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(j) + 0.5f) / static_cast<float>(height);
            image.SetPixel(x + i, y + j, colour(part, u, v));
        }
    }
}

// Excludes by name, so a class added to the enum gets a wing unless it is listed here.
bool HasWing(CarTypes carType) { return carType != CarTypes::AMod && carType != CarTypes::BMod; }

render::Image Draw(CarTypes carType, const PartColour& colour)
{
    render::Image image(kThumbnailWidth, kThumbnailHeight, Hex("#202428"));
    Painter p(image);
    const Color glass = Hex("#1a2630");
    // The flat solid colour of a part away from its cell's middle (where presets stripe).
    const auto solid = [&colour](std::string_view part) { return colour(part, 0.15f, 0.15f); };
    if (HasWing(carType)) {
        p.Rect(5, 9, 3, 6, solid("Wing"));
        p.Rect(15, 9, 3, 6, solid("Wing"));
        Panel(image, 3, 5, 17, 4, "Wing", colour);
    }
    Panel(image, 5, 15, 16, 4, "Deck", colour);
    // The cabin: roof, glass, pillars.
    Panel(image, 22, 7, 16, 3, "Roof", colour);
    // Later shapes cover earlier ones: the glass goes down as one block and the three pillars
    // split it into two windows, so they must follow it.
    p.Rect(21, 10, 18, 8, glass);
    p.Rect(21, 10, 2, 8, solid("Roof"));
    p.Rect(29, 10, 2, 8, solid("Roof"));
    p.Rect(37, 10, 2, 8, solid("Roof"));
    Panel(image, 39, 15, 18, 4, "Hood", colour);
    // The side: the body's cell (its number panel and stripe), the nose, the skirt.
    Panel(image, 5, 19, 50, 10, "Body", colour);
    Panel(image, 55, 18, 5, 10, "Nose", colour);
    Panel(image, 5, 29, 55, 3, "Skirt", colour);
    // Drawn last so that the wheels overlap the body and skirt.
    for (const float x : {16.5f, 47.5f}) {
        p.Disc(x, 32.0f, 6.0f, Hex("#0c0c0c"));
        p.Disc(x, 32.0f, 3.2f, solid("WheelCover"));
    }
    return image;
}

Color CellPixel(const render::Image& skin, std::string_view part, float u, float v)
{
    const int cell = layout::CellOf(part);
    // A part without a cell reads as white, which leaves the paint unchanged when a custom scheme
    // multiplies by it.
    if (cell < 0) return Color::white;
    // The cap keeps u = 1 from reading the neighbouring cell; nothing caps below, so u and v must
    // not be negative.
    const int x = layout::CellX(cell) + std::min(layout::kCellPixels - 1, static_cast<int>(u * layout::kCellPixels));
    const int y = layout::CellY(cell) + std::min(layout::kCellPixels - 1, static_cast<int>(v * layout::kCellPixels));
    return skin.GetPixel(x, y);
}

} // namespace

render::Image PresetThumbnail(const render::Image& skin, CarTypes carType)
{
    return Draw(carType, [&skin](std::string_view part, float u, float v) { return CellPixel(skin, part, u, v); });
}

render::Image CustomThumbnail(const render::Image& pattern, CarTypes carType)
{
    // Default-constructed for its default colours; the table below points into it, so it must
    // outlive the drawing.
    const PlayerPreferences::CarData::SkinData colours;
    const std::pair<std::string_view, const std::string*> parts[] = {
        {"Hood", &colours.HoodColor}, {"Roof", &colours.RoofColor},   {"Body", &colours.BodyColor},
        {"Nose", &colours.NoseColor}, {"WheelCover", &colours.WheelCoverColor}, {"Deck", &colours.DeckColor},
        {"Wing", &colours.WingColor}, {"Skirt", &colours.SkirtColor}};
    return Draw(carType, [&](std::string_view part, float u, float v) {
        Color paint = Color::white;
        for (const auto& [name, text] : parts) {
            if (name == part) paint = Hex(*text);
        }
        const Color grey = CellPixel(pattern, part, u, v);
        // Multiplying per channel lets white keep the paint and darker greys shade it: 0.8 times
        // 0.5 gives 0.4. Alpha is opaque whatever the pattern holds.
        return Color(paint.r * grey.r, paint.g * grey.g, paint.b * grey.b, 1.0f);
    });
}

} // namespace texturegen
