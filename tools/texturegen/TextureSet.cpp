/*
 * Generates the game's small textures in memory and pairs each with its resource path.
 * BuildTextureSet walks the cars, drivers, custom skins, lighting times and tracks, calls one
 * recipe per picture and collects the results; the recipes draw through Painter or set pixels
 * directly. Skins, patterns and masks share one grid of part cells, so the same cell means the
 * same car part in all three. Variation comes from indices and fixed seeds, and the one outside
 * input is the racing line read from each track's JSON file.
 */
#include "tools/texturegen/TextureSet.h"

#include "foundation/DriverRoster.h"
#include "foundation/EnumReflection.h"
#include "racescene/visuals/SkinLayout.h"
#include "tools/texturegen/Painter.h"
#include "tools/texturegen/Thumbnails.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace texturegen {

namespace {

using engine::Color;
namespace layout = skinlayout;

constexpr Color kClear{0, 0, 0, 0};
constexpr Color kMud{0.36f, 0.25f, 0.15f, 1.0f};

// A tiny deterministic sequence for the recipes.
struct Sequence {
    std::uint32_t state;
    float Next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which the sequence relies on. The
        // top 24 bits are used because the low bits of such a generator repeat quickly, and 24
        // bits fit a float exactly, so the result stays below 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// A weighted brightness from 0 to 1, taken on the colour values as they stand; the recipes use it
// to choose contrasting colours.
float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The index wraps round the colour list, so large computed indices are fine as long as the list is
// not empty.
Color Palette(std::size_t index) { return Hex(GameConstants::CarSkinColours[index % GameConstants::CarSkinColours.size()]); }

// ---- Skins ----

void FillCell(Painter& p, int cell, Color colour)
{
    p.Rect(layout::CellX(cell), layout::CellY(cell), layout::kCellPixels, layout::kCellPixels, colour);
}

// A driver's livery: main and second colours over the parts, a stripe on the hood and roof, the
// number on a round panel on the body.
render::Image PresetSkin(std::size_t driverIndex, int alternate, int number)
{
    // The preset livery comes in as alternate -1 and becomes variant 0, which keeps the unsigned
    // arithmetic below from going negative.
    const std::size_t variant = static_cast<std::size_t>(alternate + 1);
    // Different multipliers make the two colours move through the palette at different rates.
    // Driver 3 with the preset livery asks for entries 113 and 176, before wrapping.
    const Color main = Palette(driverIndex * 37 + variant * 11 + 2);
    Color second = Palette(driverIndex * 53 + variant * 29 + 17);
    // When the two colours are too close in brightness, the second gives way to near black or near
    // white. With brightness 0.6 and 0.5 the gap is under 0.2 and the main colour is light, so the
    // second becomes #111111.
    if (std::abs(Luminance(main) - Luminance(second)) < 0.2f) second = Luminance(main) > 0.5f ? Hex("#111111") : Hex("#f2f2f2");
    const Color panel = Luminance(main) > 0.55f ? Hex("#111111") : Hex("#ffffff");
    const Color digits = Luminance(panel) > 0.5f ? Hex("#111111") : Hex("#ffffff");

    // The whole picture starts in the main colour, so parts not painted below keep it.
    render::Image image(layout::kWidth, layout::kHeight, main);
    Painter p(image);
    for (std::string_view part : {"Wing", "Skirt"}) FillCell(p, layout::CellOf(part), second);
    // A dark second colour is replaced by light grey, so wheel covers stay bright.
    FillCell(p, layout::CellOf("WheelCover"), Luminance(second) > 0.5f ? second : Hex("#b8b8b8"));
    const int s = layout::kCellPixels;
    for (std::string_view part : {"Hood", "Roof", "Deck"}) {
        const int cell = layout::CellOf(part);
        p.Rect(layout::CellX(cell) + s / 2 - 2, layout::CellY(cell), 4, s, second);
    }
    const int nose = layout::CellOf("Nose");
    p.Rect(layout::CellX(nose), layout::CellY(nose) + s - 5, s, 5, second);
    const int body = layout::CellOf("Body");
    const int bx = layout::CellX(body), by = layout::CellY(body);
    // The body's stripe runs along the whole side (the edge columns stretch), the number panel
    // sits on the door.
    p.Rect(bx, by + s - 4, s, 3, second);
    // The order matters here: the panel covers the cell's colour and the digits go over the panel.
    // Two digits take 11 pixels, which just fits the panel's width of 11.6.
    p.Disc(static_cast<float>(bx) + s * 0.5f, static_cast<float>(by) + s * 0.45f, 5.8f, panel);
    const std::string text = std::to_string(number);
    // Centres the number in the cell; adding 1 rounds the left margin up when the spare width is
    // odd.
    p.Text(text, bx + (s - Painter::TextWidth(text, 1) + 1) / 2, by + 4, 1, digits);
    return image;
}

// A custom skin's pattern in greys, which the mask colours are multiplied with.
render::Image CustomPattern(int index)
{
    // White leaves a mask colour unchanged when multiplied, so a pattern consists only of the
    // darker greys drawn on it.
    render::Image image(layout::kWidth, layout::kHeight, Color::white);
    Painter p(image);
    const Color shade(0.72f, 0.72f, 0.72f, 1.0f);
    const Color deep(0.5f, 0.5f, 0.5f, 1.0f);
    const int s = layout::kCellPixels;
    for (int cell = 0; cell < static_cast<int>(layout::kParts.size()); ++cell) {
        const int x = layout::CellX(cell), y = layout::CellY(cell);
        // Seven basic patterns repeat as the index grows, and the edge added further down tells
        // the repeats apart: index 8 is the band of index 1 with a two-pixel edge, index 15 the
        // same with three.
        switch (index % 7) {
        case 0: break; // plain
        case 1: p.Rect(x, y + s / 2 - 2, s, 4, shade); break;
        case 2:
            for (int k = 0; k < s; k += 4) p.Rect(x + k, y, 2, s, shade);
            break;
        case 3: p.Line(static_cast<float>(x), static_cast<float>(y + s), static_cast<float>(x + s), static_cast<float>(y), 3.0f, shade); break;
        case 4:
            for (int j = 0; j < s; j += 4) {
                // Odd rows of squares start four pixels in, which makes the chequer.
                for (int i = (j / 4) % 2 * 4; i < s; i += 8) p.Rect(x + i, y + j, 4, 4, shade);
            }
            break;
        case 5: p.Rect(x, y + s - 6, s, 6, deep); break;
        // The dot grows with the repeats: indices 6, 13 and 20 give radii of 4, 5 and 6.
        case 6: p.Disc(static_cast<float>(x) + s * 0.5f, static_cast<float>(y) + s * 0.5f, 4.0f + static_cast<float>(index % 3), shade); break;
        }
    }
    if (index >= 7) {
        // The later schemes add a dark edge to every part.
        for (int cell = 0; cell < static_cast<int>(layout::kParts.size()); ++cell) {
            const int x = layout::CellX(cell), y = layout::CellY(cell);
            p.Rect(x, y, s, index >= 14 ? 3 : 2, deep);
        }
    }
    return image;
}

Color MaskColour(layout::MaskCode code)
{
    float channels[3] = {0, 0, 0};
    // One channel carries the slot in steps of 85, so slots 0 to 3 become the evenly spaced byte
    // values 0, 85, 170 and 255. The channel must be 0, 1 or 2, and slot 0 looks the same in all
    // of them.
    channels[code.channel] = static_cast<float>(code.slot * 85) / 255.0f;
    return {channels[0], channels[1], channels[2], 1.0f};
}

// Each part's cell in its mask code; each class family splits its body differently.
render::Image Mask(std::string_view family)
{
    render::Image image(layout::kWidth, layout::kHeight, kClear);
    Painter p(image);
    for (int cell = 0; cell < static_cast<int>(layout::kParts.size()); ++cell) {
        // Codes are looked up by cell number, so the code table must follow the order of the parts
        // and cover all of them.
        FillCell(p, cell, MaskColour(layout::kMaskCodes[static_cast<std::size_t>(cell)]));
    }
    const int s = layout::kCellPixels;
    const int body = layout::CellOf("Body");
    const int bx = layout::CellX(body), by = layout::CellY(body);
    const Color skirt = MaskColour(layout::kMaskCodes[static_cast<std::size_t>(layout::CellOf("Skirt"))]);
    const Color nose = MaskColour(layout::kMaskCodes[static_cast<std::size_t>(layout::CellOf("Nose"))]);
    const Color roof = MaskColour(layout::kMaskCodes[static_cast<std::size_t>(layout::CellOf("Roof"))]);
    // These bands go over the body cell after it was filled, handing parts of the body to another
    // part's mask code. Any family other than the two named takes the last branch.
    if (family == "LateModel") {
        p.Rect(bx, by + s - 5, s, 5, skirt);
    } else if (family == "Modified") {
        // Row j gets j pixels at the right edge, so the skirt's colour forms a triangle that
        // widens downwards; row 0 gets none.
        for (int j = 0; j < s; ++j) p.Rect(bx + s - j, by + j, j, 1, skirt);
    } else {
        p.Rect(bx, by + 5, s, 4, nose);
        p.Rect(bx, by, s, 2, roof);
    }
    return image;
}

// Blotchy mud for the skin shaders: a tiling value noise of two octaves, in grey.
render::Image MudNoise()
{
    constexpr int kSize = 64;
    const auto lattice = [](int x, int y, int period) {
        // Wrapping the coordinates makes the far edge use the same lattice values as the near one,
        // which is what lets the texture tile. The second modulo brings negative coordinates into
        // range.
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        // Position and period together form the seed, so a lattice point has the same value
        // whenever it is asked for. The products are signed: with a period of 16 the largest is 15
        // * 73856093, which fits in 32 bits, but coordinates from 30 up would overflow.
        Sequence cell{static_cast<std::uint32_t>(x * 73856093) ^ static_cast<std::uint32_t>(y * 19349663) ^ static_cast<std::uint32_t>(period)};
        // The first value is thrown away to mix seeds of neighbouring points further.
        cell.Next();
        return cell.Next();
    };
    const auto octave = [&](float u, float v, int period) {
        const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        // Smoothing the fraction flattens the slope at lattice points, so cell borders do not show
        // as creases; 0.25 becomes about 0.156.
        fx = fx * fx * (3.0f - 2.0f * fx);
        fy = fy * fy * (3.0f - 2.0f * fy);
        const float top = lattice(x0, y0, period) + (lattice(x0 + 1, y0, period) - lattice(x0, y0, period)) * fx;
        const float bottom = lattice(x0, y0 + 1, period) + (lattice(x0 + 1, y0 + 1, period) - lattice(x0, y0 + 1, period)) * fx;
        return top + (bottom - top) * fy;
    };
    render::Image image(kSize, kSize, Color::black);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
            // The weights add up to 1, which keeps the grey between 0 and 1. Over 64 pixels the
            // first octave has blotches 16 pixels wide and the second 4.
            const float n = octave(u, v, 4) * 0.65f + octave(u, v, 16) * 0.35f;
            image.SetPixel(x, y, {n, n, n, 1.0f});
        }
    }
    return image;
}

// ---- Number fonts ----

render::Image NumberFont(int style)
{
    // The digits are first drawn on a strip of their own, so that the outline search below reads
    // the face alone and never its own output.
    render::Image face(layout::kGlyphWidth * layout::kGlyphCount, layout::kGlyphHeight, kClear);
    Painter p(face);
    for (int digit = 0; digit < layout::kGlyphCount; ++digit) {
        const std::string text(1, static_cast<char>('0' + digit));
        const int x = digit * layout::kGlyphWidth + 3;
        if (style == 1) {
            p.Text(text, x, 5, 2, Color::red);
            // The second copy, one pixel to the right, thickens strokes from two pixels to three.
            p.Text(text, x + 1, 5, 2, Color::red); // heavy block digits
        } else {
            // The slant moves the top row 3 pixels to the right, so the digit starts one pixel
            // further left to make up part of it.
            p.Text(text, x - 1, 5, 2, Color::red, 0.25f); // slanted racing digits
        }
    }
    // Red: the face; green: the outline, two pixels round the face.
    render::Image font(face.width, face.height, kClear);
    for (int y = 0; y < face.height; ++y) {
        for (int x = 0; x < face.width; ++x) {
            const bool inFace = face.GetPixel(x, y).a > 0.5f;
            bool nearFace = false;
            // Looks through a square of five by five pixels and stops at the first face pixel
            // found, so corners of the outline are square rather than round.
            for (int dy = -2; dy <= 2 && !nearFace; ++dy) {
                for (int dx = -2; dx <= 2 && !nearFace; ++dx) {
                    const int u = x + dx, v = y + dy;
                    // Glyph cells never bleed into each other.
                    if (u / layout::kGlyphWidth != x / layout::kGlyphWidth) continue;
                    // Division cuts towards zero, so u = -1 still counts as the first cell above;
                    // the bounds tests here must come before the pixel is read.
                    if (u >= 0 && v >= 0 && u < face.width && v < face.height && face.GetPixel(u, v).a > 0.5f) nearFace = true;
                }
            }
            // Green is also set on the face itself, so it covers the entire shape, while red picks
            // out the face within it.
            if (inFace || nearFace) font.SetPixel(x, y, {inFace ? 1.0f : 0.0f, 1.0f, 0.0f, 1.0f});
        }
    }
    return font;
}

// ---- Icons ----

render::Image Countdown(std::string_view text, Color colour)
{
    render::Image image(64, 64, kClear);
    Painter p(image);
    p.Disc(32, 32, 30, Color(0.05f, 0.05f, 0.07f, 0.75f));
    // Two characters need the smaller scale to fit the disc. "GO" at scale 4 is 44 pixels wide and
    // starts at x = 10, y = 18; a single digit at scale 6 is 30 wide and starts at 17, 11.
    const int scale = text.size() > 1 ? 4 : 6;
    const int width = Painter::TextWidth(text, scale);
    const int x = (64 - width) / 2, y = (64 - 7 * scale) / 2;
    // Black copies shifted by two pixels in all eight directions, plus one in the middle, form the
    // outline. The coloured text must come after them.
    for (int dy = -2; dy <= 2; dy += 2) {
        for (int dx = -2; dx <= 2; dx += 2) p.Text(text, x + dx, y + dy, scale, Color::black);
    }
    p.Text(text, x, y, scale, colour);
    return image;
}

render::Image Splat(int index)
{
    render::Image image(48, 48, kClear);
    Painter p(image);
    // The seed depends on the index alone, so each splat has its own shape that repeats on every
    // run. Adding or removing a draw from the sequence changes all the blotches after it.
    Sequence random{static_cast<std::uint32_t>(9001 + index * 77)};
    p.Disc(24, 24, 9.0f + static_cast<float>(index), kMud);
    // Splats grow with the index, from 9 streaks at index 0 to 15 at index 3. The longest may
    // touch the picture's edge, where Painter clips them.
    for (int k = 0; k < 9 + index * 2; ++k) {
        const float angle = random.Next() * 6.2831853f;
        const float reach = 8.0f + random.Next() * 14.0f;
        const float radius = 1.5f + random.Next() * 4.0f;
        const Color shade(kMud.r * (0.8f + 0.3f * random.Next()), kMud.g * (0.8f + 0.3f * random.Next()), kMud.b, 0.9f);
        p.Line(24, 24, 24 + std::cos(angle) * reach, 24 + std::sin(angle) * reach, radius, shade);
    }
    return image;
}

render::Image Flag(std::string_view kind)
{
    render::Image image(32, 20, Color::white);
    Painter p(image);
    // A kind that matches neither test keeps the white background, which is how the white flag is
    // made.
    if (kind == "Green") p.Fill(Hex("#10a030"));
    if (kind == "Chequered") {
        for (int y = 0; y < 20; y += 4) {
            for (int x = (y / 4) % 2 * 4; x < 32; x += 8) p.Rect(x, y, 4, 4, Color::black);
        }
    }
    return image;
}

render::Image FinishFlagIcon()
{
    render::Image image(24, 16, Color::white);
    Painter p(image);
    for (int y = 0; y < 16; y += 4) {
        for (int x = (y / 4) % 2 * 4; x < 24; x += 8) p.Rect(x, y, 4, 4, Color::black);
    }
    return image;
}

// Stand-in artwork of one service's trackside boards: its colours and a slogan, no brand.
render::Image AdBoard(Color background, Color ink, std::string_view slogan)
{
    render::Image image(128, 32, background);
    Painter p(image);
    p.Rect(0, 0, 128, 3, ink);
    p.Rect(0, 29, 128, 3, ink);
    // Centres the slogan between the two bars: eight characters at scale 2 take 94 pixels and
    // start at x = 17.
    const int width = Painter::TextWidth(slogan, 2);
    p.Text(slogan, (128 - width) / 2, 9, 2, ink);
    return image;
}

render::Image TimeOfDayIcon(GameConstants::DayNight time)
{
    render::Image image(32, 32, kClear);
    Painter p(image);
    switch (time) {
    case GameConstants::DayNight::Day:
        p.Disc(16, 16, 8, Hex("#ffd23f"));
        for (int k = 0; k < 8; ++k) {
            // Eight rays an eighth of a turn apart run from 10 to 14 pixels out, which leaves a
            // gap round the disc of radius 8.
            const float a = static_cast<float>(k) * 0.785398f;
            p.Line(16 + std::cos(a) * 10, 16 + std::sin(a) * 10, 16 + std::cos(a) * 14, 16 + std::sin(a) * 14, 2, Hex("#ffd23f"));
        }
        break;
    case GameConstants::DayNight::SunSet:
        p.Disc(16, 20, 10, Hex("#ff7a2f"));
        p.Rect(0, 20, 32, 12, kClear);
        p.Rect(0, 20, 32, 12, Color(0.9f, 0.4f, 0.3f, 0.6f));
        p.Rect(2, 21, 28, 2, Hex("#ff7a2f"));
        break;
    case GameConstants::DayNight::Night:
        p.Disc(16, 16, 11, Hex("#e8ecf5"));
        p.Disc(21, 12, 10, kClear);
        break;
    }
    // The disc of the night icon is cut out by drawing clear over it: redo it as a cut.
    if (time == GameConstants::DayNight::Night) {
        // SetPixel overwrites the stored alpha, whereas Painter blends and cannot remove paint.
        // Clearing the circle of radius 10 round (21, 12) leaves the crescent.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - 21.0f, dy = static_cast<float>(y) + 0.5f - 12.0f;
                if (dx * dx + dy * dy <= 100.0f) image.SetPixel(x, y, kClear);
            }
        }
    }
    return image;
}

std::vector<std::pair<float, float>> RacingLine(const std::filesystem::path& file)
{
    std::vector<std::pair<float, float>> points;
    std::ifstream in(file);
    // Parsing reports failure through a discarded value instead of throwing, so a missing or
    // broken file gives an empty line and the track gets a plain picture.
    const nlohmann::json track = nlohmann::json::parse(in, nullptr, false);
    if (track.is_discarded() || !track.contains("RacingLine")) return points;
    for (const auto& waypoint : track["RacingLine"]) {
        const auto& position = waypoint["position"];
        // Takes the first and third coordinates for the view from above and drops the height; a
        // waypoint's position must hold at least three numbers.
        points.emplace_back(position[0].get<float>(), position[2].get<float>());
    }
    return points;
}

// The track's racing line traced into a picture, seen from above, north up.
render::Image TrackPicture(const std::vector<std::pair<float, float>>& line, int width, int height, bool background)
{
    render::Image image(width, height, background ? Hex("#3c2c1e") : kClear);
    Painter p(image);
    if (line.size() < 2) return image;
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const auto& [x, z] : line) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    const float margin = static_cast<float>(height) * 0.15f;
    // One scale for both axes keeps the track's proportions, and the tighter axis decides it. At
    // 64 by 36 the margin is 5.4, so a track of 200 by 50 gets min(53.2 / 200, 25.2 / 50) = 0.266.
    // The lower limit of 1 on the extents avoids dividing by zero for a straight line of points.
    const float scale = std::min((static_cast<float>(width) - 2 * margin) / std::max(maxX - minX, 1.0f),
                                 (static_cast<float>(height) - 2 * margin) / std::max(maxZ - minZ, 1.0f));
    const float ox = (static_cast<float>(width) - (maxX - minX) * scale) * 0.5f;
    const float oy = (static_cast<float>(height) - (maxZ - minZ) * scale) * 0.5f;
    const auto at = [&](std::size_t i) {
        // Picture rows count downwards, so z is flipped to put larger values at the top.
        return std::pair<float, float>{ox + (line[i].first - minX) * scale, static_cast<float>(height) - (oy + (line[i].second - minZ) * scale)};
    };
    const float thickness = std::max(2.0f, static_cast<float>(height) / 12.0f);
    // The dark edge is drawn for the whole loop before the surface. Drawing both per segment would
    // let a later edge cut across surface already laid. The modulo joins the last point back to
    // the first.
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto [x0, y0] = at(i);
        const auto [x1, y1] = at((i + 1) % line.size());
        p.Line(x0, y0, x1, y1, thickness + 2, Hex("#1a120c"));
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto [x0, y0] = at(i);
        const auto [x1, y1] = at((i + 1) % line.size());
        p.Line(x0, y0, x1, y1, thickness, Hex("#c8874e"));
    }
    return image;
}

} // namespace

std::vector<TextureFile> BuildTextureSet(const std::filesystem::path& tracksDir)
{
    std::vector<TextureFile> files;
    const auto add = [&files](std::string path, render::Image image) { files.push_back({std::move(path), std::move(image)}); };

    // Preset skins: every roster driver of every class, the preset livery and each alternate.
    for (const auto& car : zorvex::EnumMembers<GameConstants::CarTypes>()) {
        const auto drivers = GameConstants::GetDriversForCarType(car.value);
        for (std::size_t i = 0; i < drivers.size(); ++i) {
            const auto record = GameConstants::GetDriverData(drivers[i]);
            // A driver without a record still gets the preset livery, because the loop below
            // starts at -1.
            const int alternates = record ? record->AlternateSkinCount : 0;
            const std::size_t driverIndex = static_cast<std::size_t>(drivers[i]);
            for (int alternate = -1; alternate < alternates; ++alternate) {
                // Spreads the numbers over 1 to 98, so they never exceed two digits. Driver index
                // 5 gets 35 + 1 = 36 for the preset and 48 + 1 = 49 for the first alternate.
                const int number = static_cast<int>((driverIndex * 7 + static_cast<std::size_t>(alternate + 1) * 13) % 98) + 1;
                render::Image skin = PresetSkin(driverIndex, alternate, number);
                // The thumbnail is made from the skin, so it has to come before the skin is moved
                // into the list.
                add(GameConstants::DriverThumbnailResourcePath(drivers[i], car.value, alternate), PresetThumbnail(skin, car.value));
                add(GameConstants::DriverResourcePath(drivers[i], car.value, alternate), std::move(skin));
            }
        }
    }
    // Custom-skin patterns, one set per class family, and the three masks.
    for (const auto car : {GameConstants::CarTypes::SuperLateModel, GameConstants::CarTypes::AMod, GameConstants::CarTypes::StreetStock}) {
        for (const auto& skin : zorvex::EnumMembers<GameConstants::CustomSkinType>()) {
            render::Image pattern = CustomPattern(static_cast<int>(skin.value));
            // As with the preset skins, the thumbnail must be taken before the pattern is moved
            // away.
            add(GameConstants::CustomSkinThumbnailResourcePath(skin.value, car), CustomThumbnail(pattern, car));
            add(GameConstants::CustomSkinResourcePath(skin.name, car), std::move(pattern));
        }
    }
    // These names must match the ones Mask compares against; a misspelt one would silently get the
    // last layout.
    for (const char* family : {"LateModel", "Modified", "StreetStock"}) add(std::string("CustomSkinMasks/") + family, Mask(family));
    add("Mud/Noise", MudNoise());
    add("Fonts/CarNumbers1", NumberFont(1));
    add("Fonts/CarNumbers2", NumberFont(2));

    const char* countdown[] = {"3", "2", "1", "GO"};
    for (int i = 0; i < 4; ++i) add("UI/Countdown/" + std::to_string(i), Countdown(countdown[i], i == 3 ? Hex("#3fe06a") : Hex("#ffd23f")));
    for (int i = 0; i < 4; ++i) add("UI/ScreenDirt/" + std::to_string(i), Splat(i));
    add("UI/FinishFlag", FinishFlagIcon());
    for (const char* flag : {"Green", "White", "Chequered"}) add(std::string("Track/Flags/") + flag, Flag(flag));
    add("Track/Ads/Anzu", AdBoard(Hex("#123a7a"), Hex("#ffd23f"), "DIRT RACING"));
    add("Track/Ads/Adverty", AdBoard(Hex("#f2f2f2"), Hex("#c8102e"), "RACE DAY"));
    add("Track/Ads/Bidstack", AdBoard(Hex("#111111"), Hex("#3fe06a"), "SPEEDWAY"));
    for (const auto& time : zorvex::EnumMembers<GameConstants::DayNight>()) {
        add("TimeOfDayIcons/" + std::string(time.name), TimeOfDayIcon(time.value));
    }
    for (const auto& track : zorvex::EnumMembers<GameConstants::Tracks>()) {
        // The file name is the track's enum name. The line is read once and serves all three
        // pictures, which differ in size and background.
        const auto line = RacingLine(tracksDir / (std::string(track.name) + ".json"));
        add("TrackSelectionIconsSmall/" + std::string(track.name), TrackPicture(line, 64, 36, true));
        add("TrackSelectionIconsTransparent/" + std::string(track.name), TrackPicture(line, 64, 36, false));
        add("TrackSelectionIconsBig/" + std::string(track.name), TrackPicture(line, 128, 72, true));
    }
    return files;
}

} // namespace texturegen
