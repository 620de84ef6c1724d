/*
 * Creates textures from CPU pixels or as render targets, and raises the revision on each change of
 * pixels or size, so that a stored older number shows a copy is out of date.
 */
#include "platform/render/Texture.h"

#include <algorithm>

namespace render {

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string name)
{
    std::shared_ptr<Texture> texture(new Texture());
    texture->name_ = std::move(name);
    texture->SetImage(std::move(image));
    return texture;
}

std::shared_ptr<Texture> Texture::RenderTarget(int width, int height, std::string name)
{
    std::shared_ptr<Texture> texture(new Texture());
    texture->name_ = std::move(name);
    texture->renderTarget_ = true;
    texture->wrap = WrapMode::Clamp;
    texture->Resize(width, height);
    return texture;
}

void Texture::SetImage(Image image)
{
    if (renderTarget_) {
        // Resize already raises the revision, hence the return before the increment below.
        Resize(image.width, image.height);
        return;
    }
    // The size is read before image is moved from.
    width_ = image.width;
    height_ = image.height;
    image_ = std::move(image);
    ++revision_;
}

void Texture::Resize(int width, int height)
{
    // Sizes are at least 1, so 0 by -5 becomes 1 by 1. An image texture loses its old pixels here.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    if (!renderTarget_) image_ = Image(width_, height_);
    ++revision_;
}

} // namespace render
