/*
 * Records frames instead of drawing them: Render collects each one, and Present turns the
 * collected batch into the last presented one.
 */
#include "platform/render/NullRenderer.h"

#include <algorithm>

namespace render {

NullRenderer::NullRenderer(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void NullRenderer::Render(const Frame& frame)
{
    current_.push_back(frame);
    last_ = frame;
    ++renderCount_;
}

void NullRenderer::Present()
{
    presented_ = std::move(current_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    current_.clear();
    ++presentCount_;
}

} // namespace render

namespace render {

bool NullRenderer::DefineShader(std::string_view name, std::string_view /*fragmentMain*/)
{
    if (shaders::IsBuiltIn(name)) return false;
    shaders_.emplace(name);
    return true;
}

} // namespace render
