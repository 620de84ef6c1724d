#pragma once

// How a car's skin textures are laid out, shared by the car model (its texture coordinates),
// the car shaders and the texture generator: one cell of the texture per painted part, in a
// grid of 4 x 2 cells, and the custom-skin mask's code for each part.

#include <array>
#include <string_view>

namespace skinlayout {

inline constexpr int kCellPixels = 16;
inline constexpr int kColumns = 4;
inline constexpr int kRows = 2;
inline constexpr int kWidth = kCellPixels * kColumns;  // 64
inline constexpr int kHeight = kCellPixels * kRows;    // 32
// Texture coordinates keep this far (in cell pixels) from a cell's edge, so no neighbour bleeds in.
inline constexpr float kInset = 1.5f;

// The painted parts in cell order; the names are those of the part objects of the car model.
inline constexpr std::array<std::string_view, 8> kParts = {"Hood", "Roof", "Body", "Nose",
                                                           "WheelCover", "Deck", "Wing", "Skirt"};

// The mask's code for each part: the channel (0 red, 1 green, 2 blue) and the slot (1..3),
// stored as the level slot x 85 in that channel ("_RedMask1" is red at 85).
struct MaskCode {
    int channel;
    int slot;
};
inline constexpr std::array<MaskCode, 8> kMaskCodes = {{
    {0, 1}, // Hood       _RedMask1
    {0, 2}, // Roof       _RedMask2
    {0, 3}, // Body       _RedMask3
    {1, 1}, // Nose       _GreenMask1
    {1, 2}, // WheelCover _GreenMask2
    {1, 3}, // Deck       _GreenMask3
    {2, 1}, // Wing       _BlueMask1
    {2, 2}, // Skirt      _BlueMask2
}};

// The cell of a part, or -1 for a name that is no painted part.
constexpr int CellOf(std::string_view part)
{
    for (int i = 0; i < static_cast<int>(kParts.size()); ++i) {
        if (kParts[static_cast<std::size_t>(i)] == part) return i;
    }
    return -1;
}

// Left, top corner of a cell in pixels (rows counted from the top of the picture).
constexpr int CellX(int cell) { return (cell % kColumns) * kCellPixels; }
constexpr int CellY(int cell) { return (cell / kColumns) * kCellPixels; }

// The car-number fonts: ten digits in a row of cells, red the glyph's face, green its outline.
inline constexpr int kGlyphWidth = 16;
inline constexpr int kGlyphHeight = 24;
inline constexpr int kGlyphCount = 10;

} // namespace skinlayout
