#pragma once

#include "platform/render/Renderer.h"

#include <cstdint>
#include <set>
#include <string>

namespace render {

// Draws nothing and keeps what it was asked to draw.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(int width = 1280, int height = 720);

    bool isHeadless() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }

    void Render(const Frame& frame) override;
    std::optional<Image> ReadScreen() override { return std::nullopt; }
    std::optional<Image> ReadTexture(const Texture&) override { return std::nullopt; }
    void Present() override;
    // Remembers the name; the source is not checked without a GL driver.
    bool DefineShader(std::string_view name, std::string_view fragmentMain) override;
    bool HasShader(std::string_view name) const { return shaders_.contains(name); }

    // The frames rendered since the last Present (one per camera), and the last one overall.
    const std::vector<Frame>& framesThisPresent() const { return current_; }
    const std::vector<Frame>& lastPresented() const { return presented_; }
    const Frame* lastFrame() const { return last_ ? &*last_ : nullptr; }
    std::uint64_t renderCount() const { return renderCount_; }
    std::uint64_t presentCount() const { return presentCount_; }

private:
    int width_;
    int height_;
    std::vector<Frame> current_;
    std::vector<Frame> presented_;
    std::optional<Frame> last_;
    std::uint64_t renderCount_ = 0;
    std::uint64_t presentCount_ = 0;
    std::set<std::string, std::less<>> shaders_;
};

} // namespace render
