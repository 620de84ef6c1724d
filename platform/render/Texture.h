#pragma once

#include "platform/render/Image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace render {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// A texture a material can sample: either pixels from the CPU (uploaded when they change) or a
// render target a camera draws into (an FBO in OpenGL, nothing but its size headless).
class Texture {
public:
    static std::shared_ptr<Texture> FromImage(Image image, std::string name = {});
    static std::shared_ptr<Texture> RenderTarget(int width, int height, std::string name = {});

    const std::string& name() const { return name_; }
    bool isRenderTarget() const { return renderTarget_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const Image& image() const { return image_; }

    // Replaces the pixels of an image texture; a render target only takes the new size.
    void SetImage(Image image);
    void Resize(int width, int height);

    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;

    std::uint64_t revision() const { return revision_; }

private:
    Texture() = default;

    std::string name_;
    bool renderTarget_ = false;
    int width_ = 0;
    int height_ = 0;
    Image image_;
    std::uint64_t revision_ = 1;
};

} // namespace render
