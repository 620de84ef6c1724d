#pragma once

#include "platform/math/Color.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace render {

// 8-bit RGBA pixels, rows from the top of the picture down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4

    Image() = default;
    Image(int width, int height, engine::Color fill = engine::Color::clear);

    bool empty() const { return width <= 0 || height <= 0; }
    engine::Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, engine::Color color);
    // Reverses the row order (OpenGL reads the bottom row first).
    void FlipRows();
};

// Writes a PNG; false (with a log line) when the image is empty or the file cannot be written.
bool WritePng(const Image& image, const std::filesystem::path& path);
// Reads a PNG (or any picture stb reads) as RGBA; none (with a log line) when it cannot.
std::optional<Image> ReadImage(const std::filesystem::path& path);

} // namespace render
