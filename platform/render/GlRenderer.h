#pragma once

#include "platform/render/GlObjects.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>

namespace render {

// The forward renderer on OpenGL 3.3 core: opaque meshes, then outlines, then transparent
// meshes back to front, then lines and particles. Meshes and textures are uploaded on first
// use and again only when their revision changes; entries of released objects are dropped at
// each Present.
class GlRenderer final : public Renderer {
public:
    // None (with a log line) when no window or context can be had.
    static std::unique_ptr<GlRenderer> Create(const WindowSettings& settings);
    ~GlRenderer() override;

    bool isHeadless() const override { return false; }
    int width() const override { return window_.width(); }
    int height() const override { return window_.height(); }
    Window* window() override { return &window_; }

    void Render(const Frame& frame) override;
    std::optional<Image> ReadScreen() override;
    std::optional<Image> ReadTexture(const Texture& target) override;
    std::uintptr_t NativeTextureHandle(const std::shared_ptr<const Texture>& texture) override
    {
        return texture ? TextureFor(texture) : 0;
    }
    void Present() override;
    void Finish() override;
    void ShowFinished() override;
    bool DefineShader(std::string_view name, std::string_view fragmentMain) override;

    std::size_t uploadedMeshCount() const { return meshes_.size(); }
    // Meshes drawn by the last Render, after those outside the camera's view were skipped.
    std::size_t lastMeshDrawCount() const { return lastMeshDraws_; }
    // Draw calls those took: small meshes that share a transform and differ only in their
    // materials' colours are drawn as one batch.
    std::size_t lastMeshDrawCallCount() const { return lastMeshDrawCalls_; }
    // Off: every mesh is its own draw call (to compare pictures and costs).
    void SetBatching(bool on) { batching_ = on; }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;
        std::uint64_t revision = 0;
        gl::VertexArray vao;
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei indexCount = 0;
        engine::Vector3 centre; // bounding sphere in the mesh's frame
        float radius = 0.0f;
    };
    struct GpuTexture {
        std::weak_ptr<const Texture> owner;
        std::uint64_t revision = 0;
        gl::TextureObject texture;
        gl::Framebuffer framebuffer;
        gl::Renderbuffer depth;
        int width = 0;
        int height = 0;
    };
    struct DrawContext;
    struct MeshItem {
        const MeshDraw* draw;
        const GpuMesh* gpu;
        float distance; // opaque: the farthest its bounds reach; blended: its origin's
        bool textured;
    };

    explicit GlRenderer(Window window);
    bool BuildPrograms();

    const GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
    GpuTexture* TextureEntry(const std::shared_ptr<const Texture>& texture);
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
    // textured false: the built-in shaders' variant without the texture fetch.
    // batched: the built-in shaders' variant that reads "_Color" and "_Emission" per vertex.
    const gl::ShaderProgram& ProgramFor(const std::string& shader, bool textured = true, bool batched = false);

    void BeginProgram(const gl::ShaderProgram& program, const DrawContext& context);
    void DrawMeshes(const Frame& frame, const DrawContext& context);
    // The end of the run of items from first that can be one batch (first + 1: none).
    std::size_t BatchEnd(const std::vector<MeshItem>& items, std::size_t first) const;
    void DrawBatch(std::span<const MeshItem> items, const DrawContext& context, const gl::ShaderProgram*& current);
    void DrawLines(const Frame& frame, const DrawContext& context);
    void DrawParticles(const Frame& frame, const DrawContext& context);
    void DrawStream(const std::vector<float>& vertices, bool round, const std::shared_ptr<const Texture>& texture,
                    BlendMode blend, const DrawContext& context);

    // Destroyed last: every GL object below needs the context.
    Window window_;
    std::map<std::string, gl::ShaderProgram, std::less<>> programs_;
    std::set<std::string, std::less<>> unknownShaders_; // warned about once each
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    gl::TextureObject white_;
    gl::VertexArray streamVao_;
    gl::Buffer streamBuffer_;
    gl::VertexArray batchVao_;
    gl::Buffer batchVertices_;
    gl::Buffer batchIndices_;
    std::vector<float> scratch_;
    std::vector<std::uint32_t> batchIndexScratch_;
    // Kept from frame to frame with their room.
    std::vector<MeshItem> opaque_, outlined_, blended_;
    std::vector<const Particle*> particleOrder_;
    std::size_t lastMeshDraws_ = 0;
    std::size_t lastMeshDrawCalls_ = 0;
    bool batching_ = true;
    bool finished_ = false; // a frame ended by Finish waits to be shown
};

} // namespace render
