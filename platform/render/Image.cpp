/*
 * Stores pictures as tightly packed RGBA bytes and moves them to and from files through stb.
 * Colours cross between float channels and bytes in ToByte and GetPixel, and pixel (x, y) starts
 * at byte (y * width + x) * 4. The fields are public and ReadImage fills them directly, so whoever
 * changes the size must keep pixels in step with it.
 */
#include "platform/render/Image.h"

#include "platform/engine/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace render {

namespace {

// Clamps first so that out-of-range channels saturate instead of wrapping, then rounds to nearest:
// 0.5 gives 127.5 and so 128, 1.5 gives 255.
std::uint8_t ToByte(float channel)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// Negative sizes become 0, which leaves an empty image with no pixels.
Image::Image(int width_, int height_, engine::Color fill)
    : width(std::max(width_, 0)), height(std::max(height_, 0))
{
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[i % 4];
}

engine::Color Image::GetPixel(int x, int y) const
{
    // Outside the picture reads give clear and SetPixel does nothing, so callers may run over the
    // edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color::clear;
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, engine::Color color)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

void Image::FlipRows()
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Swaps rows from both ends inwards. With height 5, rows 0 and 4 then 1 and 3 trade places and
    // row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(top)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(top + 1)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(bottom)));
    }
}

bool WritePng(const Image& image, const std::filesystem::path& path)
{
    // The size check matters because stb reads width * height * 4 bytes whatever the vector holds.
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        engine::Log::Error("Cannot write an empty image to {0}", path.string());
        return false;
    }
    if (stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0) {
        engine::Log::Error("Could not write the screenshot {0}", path.string());
        return false;
    }
    return true;
}

std::optional<Image> ReadImage(const std::filesystem::path& path)
{
    int width = 0, height = 0, channels = 0;
    // The 4 makes stb expand or reduce any picture to RGBA; channels receives the file's own count
    // and is not used. The deleter frees stb's buffer on every return, after the pixels have been
    // copied.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
        stbi_load(path.string().c_str(), &width, &height, &channels, 4), &stbi_image_free);
    if (!data) {
        engine::Log::Error("Could not read the image {0}: {1}", path.string(), stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(data.get(), data.get() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return image;
}

} // namespace render
