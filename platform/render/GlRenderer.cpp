/*
 * Draws frames of meshes, lines and particles with OpenGL into a window or a render texture, and
 * reads the pixels back. Render sets up the target and camera, then draws the three kinds in that
 * order; they share scratch vectors whose contents last only until the next use. GPU copies of
 * meshes and textures are made on first use, refreshed when the source's revision changes, and
 * dropped in Present once the source is gone. Finish flushes and marks the picture as done, and
 * the swap waits for ShowFinished or Present.
 */
#include "platform/render/GlRenderer.h"

#include "platform/engine/Log.h"
#include "platform/render/GlShaderSources.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector3;

namespace {

constexpr int FloatsPerVertex = 12; // position 3, normal 3, colour 4, uv 2
constexpr std::string_view Hull = "Internal/Hull";
constexpr std::string_view Sprite = "Internal/Sprite";
constexpr int BatchedFloatsPerVertex = FloatsPerVertex + 8; // then tint 4, emission 4
// Meshes up to this size are worth copying into a batch to save a draw call.
constexpr std::size_t MaxBatchedVertices = 256;

constexpr std::string_view BatchedInputs = "in vec2 a_uv;\nin vec4 a_tint;\nin vec4 a_emission;\n"
                                           "flat out vec4 v_tint;\nflat out vec4 v_emission;\n";
constexpr std::string_view BatchedCopies = "    v_uv = a_uv;\n    v_tint = a_tint;\n    v_emission = a_emission;\n";
constexpr std::string_view BatchedUniforms = "flat in vec4 v_tint;\nflat in vec4 v_emission;\n";

// Names the built-in shaders' variants: without a texture, batched.
std::string VariantName(std::string_view shader, bool textured, bool batched)
{
    // The textured, unbatched program keeps the bare name; the others get suffixes, at most
    // "#untextured#batched" in that order. BuildPrograms and ProgramFor both form names here, so
    // they agree.
    return std::string(shader) + (textured ? "" : "#untextured") + (batched ? "#batched" : "");
}

// Replaces the first match and reports whether there was one, so that BuildPrograms can tell when
// a shader source lacks the text it expects.
bool ReplaceOnce(std::string& text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// Describes the interleaved floats to the bound vertex array, which remembers the buffer bound to
// GL_ARRAY_BUFFER at the time of the call; both must be bound first. Attribute numbers follow the
// locations given in ShaderProgram::Build.
void SetVertexLayout(bool batched = false)
{
    const GLsizei stride = (batched ? BatchedFloatsPerVertex : FloatsPerVertex) * static_cast<GLsizei>(sizeof(float));
    const GLint sizes[] = {3, 3, 4, 2, 4, 4};
    const GLuint count = batched ? 6 : 4;
    // The offsets grow by each size in turn: 0, 12, 24 and 40 bytes, then 48 for the tint and 64
    // for the emission. The stride is 48 bytes, or 80 when batched.
    std::size_t offset = 0;
    for (GLuint i = 0; i < count; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[i]) * sizeof(float);
    }
}

void PushVertex(std::vector<float>& out, Vector3 p, Vector3 n, Color c, float u, float v)
{
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, u, v});
}

// A mesh's vertices in the renderer's layout (missing channels: up, white, 0), each followed by
// tint and emission when given.
void PushMesh(std::vector<float>& out, const Mesh& mesh, const Color* tint = nullptr, const Color* emission = nullptr)
{
    // A channel that is present is indexed up to vertexCount, so the mesh must have passed
    // IsValid. MeshFor checks that, and DrawBatch gets only meshes that came through it with
    // indices to draw.
    const auto& normals = mesh.normals();
    const auto& colors = mesh.colors();
    const auto& uv = mesh.uv();
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        Vector3 n = normals.empty() ? Vector3::up : normals[i];
        Color c = colors.empty() ? Color::white : colors[i];
        engine::Vector2 t = uv.empty() ? engine::Vector2::zero : uv[i];
        PushVertex(out, mesh.vertices()[i], n, c, t.x, t.y);
        if (tint && emission) {
            out.insert(out.end(), {tint->r, tint->g, tint->b, tint->a, emission->r, emission->g, emission->b, emission->a});
        }
    }
}

// Blended surfaces are tested against the depth buffer but do not write it, so they do not hide
// what is drawn after them. Opaque has to turn the writes back on, since glClear obeys the depth
// mask too.
void SetBlend(BlendMode blend)
{
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (blend == BlendMode::Additive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        // Alpha gets its own factors so that it gathers coverage: 0.5 drawn over 0 gives 0.5,
        // where GL_SRC_ALPHA as the source factor would give 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

std::optional<Image> ReadBound(int width, int height)
{
    if (width <= 0 || height <= 0) return std::nullopt;
    Image image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    image.FlipRows();
    return image;
}

} // namespace

// The six planes of a view volume (a x + b y + c z + d >= 0 inside), from the clip matrix.
struct Frustum {
    engine::Vector4 planes[6];

    // In clip space a point is inside when x, y and z each lie between -w and w. As x is row 0
    // times the point and w is row 3 times it, row 3 plus row 0 gives the plane x >= -w and row 3
    // minus row 0 gives x <= w; rows 1 and 2 do the same for y and z.
    explicit Frustum(const Matrix4x4& clip)
    {
        const engine::Vector4 r0 = clip.GetRow(0), r1 = clip.GetRow(1), r2 = clip.GetRow(2), r3 = clip.GetRow(3);
        auto add = [](engine::Vector4 a, engine::Vector4 b, float sign) {
            return engine::Vector4(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
        };
        planes[0] = add(r3, r0, 1.0f);
        planes[1] = add(r3, r0, -1.0f);
        planes[2] = add(r3, r1, 1.0f);
        planes[3] = add(r3, r1, -1.0f);
        planes[4] = add(r3, r2, 1.0f);
        planes[5] = add(r3, r2, -1.0f);
    }

    // The planes are not normalised, so the signed distance is divided by the length of the
    // normal. With a radius of 2, a centre at -3 is outside and one at -1 is kept. A sphere near a
    // corner may be kept though it cannot be seen, which costs only a draw.
    bool SphereOutside(Vector3 centre, float radius) const
    {
        for (const engine::Vector4& p : planes) {
            const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (length > 0.0f && (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w) / length < -radius) return true;
        }
        return false;
    }
};

// What stays the same for every draw of one Render call. The environment pointer refers into the
// Frame, which has to outlive it.
struct GlRenderer::DrawContext {
    Matrix4x4 viewProjection;
    Vector3 cameraPosition;
    Vector3 cameraRight;
    Vector3 cameraUp;
    const Environment* environment;
};

// The constructor makes GL calls and needs a live context, so the window is opened first. Null
// comes back when the window does not open or a built-in program does not build; later code can
// therefore look up Lit, Hull and Sprite without checking the result.
std::unique_ptr<GlRenderer> GlRenderer::Create(const WindowSettings& settings)
{
    std::optional<Window> window = Window::Open(settings);
    if (!window) return nullptr;
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(std::move(*window)));
    if (!renderer->BuildPrograms()) {
        engine::Log::Error("The built-in shaders do not build on this driver");
        return nullptr;
    }
    return renderer;
}

GlRenderer::GlRenderer(Window window) : window_(std::move(window))
{
    white_ = gl::TextureObject::Create();
    glBindTexture(GL_TEXTURE_2D, white_.id());
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The default minifying filter reads mipmaps, and a texture that lacks them is incomplete, so
    // a filter without mipmaps has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    streamVao_ = gl::VertexArray::Create();
    streamBuffer_ = gl::Buffer::Create();
    glBindVertexArray(streamVao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_.id());
    SetVertexLayout();
    batchVao_ = gl::VertexArray::Create();
    batchVertices_ = gl::Buffer::Create();
    batchIndices_ = gl::Buffer::Create();
    glBindVertexArray(batchVao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, batchVertices_.id());
    SetVertexLayout(true);
    // The element buffer binding belongs to the vertex array, so it is made while batchVao_ is
    // bound. DrawBatch relies on it when it uploads indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIndices_.id());
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer()
{
    // The GL objects go before the window (member order); make sure the context is current.
    SDL_GL_MakeCurrent(window_.handle(), window_.context());
    // A frame that Finish has left waiting is still shown.
    ShowFinished();
}

bool GlRenderer::BuildPrograms()
{
    const std::string header = std::string("#version 330 core\n") + std::string(gl::sources::Common);
    struct Source {
        std::string_view name;
        std::string_view vertex;
        std::string_view fragment;
    };
    const Source sources[] = {
        {shaders::Lit, gl::sources::MeshVertex, gl::sources::LitFragment},
        {shaders::Unlit, gl::sources::MeshVertex, gl::sources::UnlitFragment},
        {Hull, gl::sources::HullVertex, gl::sources::HullFragment},
        {Sprite, gl::sources::MeshVertex, gl::sources::SpriteFragment},
    };
    for (const Source& s : sources) {
        auto program = gl::ShaderProgram::Build(std::string(s.name), s.vertex, header + std::string(s.fragment));
        if (!program) return false;
        programs_.emplace(std::string(s.name), std::move(*program));
    }
    // Most surfaces have no texture: their variants skip the fetch of the white texel, which
    // gives the same colours for less work per pixel. The batched variants read "_Color" and
    // "_Emission" from each vertex (the same for every vertex of one draw), so draws that differ
    // only in those are one draw call.
    for (const Source& s : sources) {
        if (s.name != shaders::Lit && s.name != shaders::Unlit) continue;
        for (const bool textured : {true, false}) {
            for (const bool batched : {false, true}) {
                if (textured && !batched) continue; // built above
                std::string vertex(s.vertex);
                std::string fragment(s.fragment);
                // A replacement that finds nothing fails the whole build, so a shader source
                // edited away from these strings stops Create instead of drawing wrong colours.
                if (!textured && !ReplaceOnce(fragment, " * texture(_MainTex, v_uv)", "")) return false;
                if (batched && !(ReplaceOnce(vertex, "in vec2 a_uv;\n", BatchedInputs) &&
                                 ReplaceOnce(vertex, "    v_uv = a_uv;\n", BatchedCopies) &&
                                 ReplaceOnce(fragment, "uniform vec4 _Color;\nuniform vec4 _Emission;\n", BatchedUniforms) &&
                                 ReplaceOnce(fragment, "_Color * v_color", "v_tint * v_color") &&
                                 ReplaceOnce(fragment, "_Emission.rgb", "v_emission.rgb"))) {
                    return false;
                }
                const std::string name = VariantName(s.name, textured, batched);
                auto program = gl::ShaderProgram::Build(name, vertex, header + fragment);
                if (!program) return false;
                programs_.emplace(name, std::move(*program));
            }
        }
    }
    return true;
}

// Falls back step by step: the variant asked for, then the program of that name, then Lit. Shaders
// other than Lit, Unlit and Outline have no variants, so textured and batched make no difference
// to them.
const gl::ShaderProgram& GlRenderer::ProgramFor(const std::string& shader, bool textured, bool batched)
{
    // The outline shader's body is a flat colour; its hull is drawn separately.
    std::string_view name = shader == shaders::Outline ? shaders::Unlit : std::string_view(shader);
    if ((!textured || batched) && (name == shaders::Lit || name == shaders::Unlit)) {
        if (auto variant = programs_.find(VariantName(name, textured, batched)); variant != programs_.end()) return variant->second;
    }
    auto it = programs_.find(name);
    if (it != programs_.end()) return it->second;
    // insert reports true only the first time a name is seen, so an unknown shader is logged once
    // and not on every frame.
    if (unknownShaders_.insert(shader).second) {
        engine::Log::Warning("Unknown shader {0}; drawing with {1}", shader, shaders::Lit);
    }
    return programs_.find(shaders::Lit)->second;
}

bool GlRenderer::DefineShader(std::string_view name, std::string_view fragmentMain)
{
    if (shaders::IsBuiltIn(name)) {
        engine::Log::Error("Shader {0} is built in and cannot be replaced", name);
        return false;
    }
    SDL_GL_MakeCurrent(window_.handle(), window_.context());
    const std::string fragment = std::string("#version 330 core\n") + std::string(gl::sources::Common) +
                                 std::string(gl::sources::CustomInputs) + std::string(fragmentMain);
    auto program = gl::ShaderProgram::Build(std::string(name), gl::sources::MeshVertex, fragment);
    if (!program) return false;
    // A name defined before gets the new program, and the old one is deleted. After a build error
    // this line is not reached, and the old one stays in use.
    programs_.insert_or_assign(std::string(name), std::move(*program));
    return true;
}

const GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::shared_ptr<const Mesh>& mesh)
{
    // The map is keyed by address, and a freed mesh's address may be given to a new one. The weak
    // owner tells them apart: it no longer locks to this mesh, so the entry is filled again even
    // if the revisions match.
    GpuMesh& entry = meshes_[mesh.get()];
    if (entry.owner.lock() == mesh && entry.revision == mesh->revision()) return &entry;

    entry.owner = mesh;
    entry.revision = mesh->revision();
    // Set before the check so that an invalid mesh keeps a count of 0, which DrawMeshes skips. As
    // the revision is already stored, the error is logged once per revision and not once per
    // frame.
    entry.indexCount = 0;
    if (!mesh->IsValid()) {
        engine::Log::Error("Mesh {0} has triangles or channels that do not match its vertices; not drawn", mesh->name());
        return &entry;
    }
    if (!entry.vao) {
        entry.vao = gl::VertexArray::Create();
        entry.vertices = gl::Buffer::Create();
        entry.indices = gl::Buffer::Create();
    }
    std::vector<float>& data = scratch_;
    data.clear();
    data.reserve(mesh->vertexCount() * FloatsPerVertex);
    PushMesh(data, *mesh);
    glBindVertexArray(entry.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    SetVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles().size() * sizeof(std::uint32_t)),
                 mesh->triangles().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    entry.indexCount = static_cast<GLsizei>(mesh->triangles().size());
    const engine::Bounds bounds = mesh->bounds();
    entry.centre = bounds.center;
    // The length of the extents, such as 5 for (3, 4, 0), in the mesh's own space; DrawMeshes
    // moves and scales the sphere for each draw.
    entry.radius = bounds.extents.magnitude();
    return &entry;
}

// Finds or refreshes the GPU copy of a texture, with the same owner and revision test as MeshFor.
// After a refresh the texture stays bound to the active unit. For a render target, a new revision
// allocates the storage again, so the earlier picture is lost.
GlRenderer::GpuTexture* GlRenderer::TextureEntry(const std::shared_ptr<const Texture>& texture)
{
    GpuTexture& entry = textures_[texture.get()];
    if (entry.owner.lock() == texture && entry.revision == texture->revision()) return &entry;

    entry.owner = texture;
    entry.revision = texture->revision();
    entry.width = texture->width();
    entry.height = texture->height();
    if (!entry.texture) entry.texture = gl::TextureObject::Create();
    glBindTexture(GL_TEXTURE_2D, entry.texture.id());
    const GLint wrap = texture->wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool point = texture->filter == FilterMode::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);

    if (texture->isRenderTarget()) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (!entry.framebuffer) {
            entry.framebuffer = gl::Framebuffer::Create();
            entry.depth = gl::Renderbuffer::Create();
        }
        // May run in the middle of drawing into another target: put its binding back.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindRenderbuffer(GL_RENDERBUFFER, entry.depth.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, entry.width, entry.height);
        glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture.id(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, entry.depth.id());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            engine::Log::Error("Render texture {0} ({1}x{2}) is not usable", texture->name(), entry.width, entry.height);
            // An empty framebuffer marks the target as unusable: Render returns early and
            // ReadTexture gives nothing. A later revision tries again with new objects.
            entry.framebuffer.Reset();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    } else {
        const Image& image = texture->image();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (image.empty()) {
            const std::uint8_t pixel[4] = {255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        } else {
            // Images are stored top row first; OpenGL's v runs upward.
            Image flipped = image;
            flipped.FlipRows();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         flipped.pixels.data());
        }
        // Unless the filter is Point, the minifying filter above reads mipmaps; without them the
        // texture would be incomplete and sample as black.
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return &entry;
}

GLuint GlRenderer::TextureFor(const std::shared_ptr<const Texture>& texture)
{
    if (!texture) return white_.id();
    return TextureEntry(texture)->texture.id();
}

// Makes the program current and gives it what all draws of the frame share. Callers run it
// whenever the program changes. Each program remembers its values, so coming back to one within a
// frame sends none of these again.
void GlRenderer::BeginProgram(const gl::ShaderProgram& program, const DrawContext& context)
{
    program.Use();
    const Environment& env = *context.environment;
    program.Set("u_viewProjection", context.viewProjection);
    program.Set("u_cameraPosition", context.cameraPosition);
    program.Set("u_sunDirection", env.sunDirection.normalized());
    program.Set("u_sunColor", env.sunColor * env.sunIntensity);
    program.Set("u_ambient", env.ambientColor);
    program.Set("u_fogColor", env.fogColor);
    program.Set("u_fogStart", env.fogStart);
    program.Set("u_fogEnd", env.fogEnd);
    program.Set("u_fogOn", env.fog ? 1.0f : 0.0f);
}

void GlRenderer::Render(const Frame& frame)
{
    SDL_GL_MakeCurrent(window_.handle(), window_.context());
    int targetWidth = window_.width();
    int targetHeight = window_.height();
    GLuint framebuffer = 0;
    if (frame.camera.target) {
        GpuTexture* entry = TextureEntry(frame.camera.target);
        if (!entry->framebuffer) return;
        framebuffer = entry->framebuffer.id();
        targetWidth = entry->width;
        targetHeight = entry->height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    const engine::Rect& r = frame.camera.viewport;
    // The viewport is given as fractions of the target: x 0.5 and width 0.5 of 1280 pixels start
    // at 640 and are 640 wide. A size that rounds to 0 ends the call below, which also keeps the
    // aspect ratio from dividing by 0.
    const auto vx = static_cast<GLint>(std::lround(r.x * static_cast<float>(targetWidth)));
    const auto vy = static_cast<GLint>(std::lround(r.y * static_cast<float>(targetHeight)));
    const auto vw = static_cast<GLsizei>(std::lround(r.width * static_cast<float>(targetWidth)));
    const auto vh = static_cast<GLsizei>(std::lround(r.height * static_cast<float>(targetHeight)));
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor box, so this keeps the clear inside the
    // camera's part of the target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    GLbitfield clear = 0;
    if (frame.camera.clearColor) {
        const Color& c = frame.camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (frame.camera.clearDepth) clear |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    // glClear obeys the write masks as well; a mask left off would leave old depth or colour in
    // place.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear != 0) glClear(clear);
    glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The engine's triangles are clockwise seen from the front.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    DrawContext context;
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    // Applied right to left: world to camera, then camera to clip space. The aspect comes from the
    // viewport's pixels, so a camera with part of the target is not stretched.
    context.viewProjection = frame.camera.Projection(aspect) * frame.camera.WorldToCamera();
    context.cameraPosition = frame.camera.position;
    context.cameraRight = frame.camera.rotation * Vector3::right;
    context.cameraUp = frame.camera.rotation * Vector3::up;
    context.environment = &frame.environment;

    DrawMeshes(frame, context);
    DrawLines(frame, context);
    DrawParticles(frame, context);

    SetBlend(BlendMode::Opaque);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_.width(), window_.height());
    // The camera's picture goes to the rasteriser now rather than at the swap: a software
    // rasteriser shades it on its own threads while this one goes on with the widgets.
    glFlush();
}

// Sorts the visible meshes into lists and draws them in three passes: opaque ones, in batches
// where possible, then outline hulls, then blended ones. The lists hold pointers into the frame,
// which has to stay unchanged until the passes are over.
void GlRenderer::DrawMeshes(const Frame& frame, const DrawContext& context)
{
    std::vector<MeshItem>& opaque = opaque_;
    std::vector<MeshItem>& outlined = outlined_;
    std::vector<MeshItem>& blended = blended_;
    opaque.clear();
    outlined.clear();
    blended.clear();
    const Frustum frustum(context.viewProjection);
    for (const MeshDraw& draw : frame.meshes) {
        if (!draw.mesh) continue;
        const GpuMesh* gpu = MeshFor(draw.mesh);
        if (gpu->indexCount == 0) continue;
        // The length of each transformed axis is the scale along it, and the largest keeps the
        // sphere big enough. Scales of (1, 3, 2) turn a radius of 2 into 6.
        const Vector3 scale(draw.localToWorld.MultiplyVector(Vector3::right).magnitude(),
                            draw.localToWorld.MultiplyVector(Vector3::up).magnitude(),
                            draw.localToWorld.MultiplyVector(Vector3::forward).magnitude());
        const float radius = gpu->radius * std::max({scale.x, scale.y, scale.z});
        const Vector3 centre = draw.localToWorld.MultiplyPoint3x4(gpu->centre);
        if (frustum.SphereOutside(centre, radius)) continue;
        const Material* material = draw.material.get();
        const bool textured = material && material->mainTexture() != nullptr;
        if (material && material->blend != BlendMode::Opaque) {
            const float distance = Vector3::Distance(draw.localToWorld.GetPosition(), context.cameraPosition);
            blended.push_back({&draw, gpu, distance, textured});
        } else {
            // Opaque draws go by the farthest their bounds reach: the ground under the whole
            // track comes after the surfaces lying on it instead of being shaded beneath them.
            const float reach = Vector3::Distance(centre, context.cameraPosition) + radius;
            // For example, an object 20 away with radius 1 reaches 21 and goes before a ground 5
            // away with radius 100, which reaches 105.
            opaque.push_back({&draw, gpu, reach, textured});
            // An outlined mesh is in both lists: its body is drawn with the opaque ones, its hull
            // after them.
            if (material && material->shader() == shaders::Outline) outlined.push_back({&draw, gpu, reach, textured});
        }
    }
    // Fewer program switches: group opaque draws by shader; within a shader nearest reach first,
    // so the depth test spares the shading of what lies behind (a software rasteriser's main cost).
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
        // Draws without a material compare as an empty name and so come first, though they are
        // drawn with Lit.
        const std::string empty;
        const std::string& sa = a.draw->material ? a.draw->material->shader() : empty;
        const std::string& sb = b.draw->material ? b.draw->material->shader() : empty;
        if (sa != sb) return sa < sb;
        return a.distance < b.distance;
    });
    // Blending needs what lies behind to be there already, so the farthest comes first. Equal
    // distances keep the frame's order.
    std::stable_sort(blended.begin(), blended.end(), [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });
    lastMeshDraws_ = opaque.size() + blended.size();
    lastMeshDrawCalls_ = 0;

    auto textureFor = [this](const std::shared_ptr<const Texture>& t) { return TextureFor(t); };
    // The program whose frame values are set. It starts as null because other code may have put a
    // different program in use since the last frame.
    const gl::ShaderProgram* current = nullptr;
    auto draw = [&](const MeshItem& item, const gl::ShaderProgram& program) {
        if (&program != current) {
            BeginProgram(program, context);
            current = &program;
        }
        const Material* material = item.draw->material.get();
        if (material && material->doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        program.Set("u_model", item.draw->localToWorld);
        program.SetNormalMatrix("u_normalMatrix", item.draw->localToWorld);
        program.ApplyMaterial(material, textureFor);
        glBindVertexArray(item.gpu->vao.id());
        glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++lastMeshDrawCalls_;
    };
    static const std::string lit(shaders::Lit);
    auto shaderOf = [&](const MeshItem& item) -> const std::string& {
        return item.draw->material ? item.draw->material->shader() : lit;
    };

    SetBlend(BlendMode::Opaque);
    for (std::size_t i = 0; i < opaque.size();) {
        // BatchEnd returns at least i + 1, so the loop always moves on. A run of one is drawn from
        // the mesh's own buffers.
        const std::size_t end = BatchEnd(opaque, i);
        if (end - i > 1) {
            DrawBatch(std::span(opaque).subspan(i, end - i), context, current);
        } else {
            draw(opaque[i], ProgramFor(shaderOf(opaque[i]), opaque[i].textured));
        }
        i = end;
    }

    if (!outlined.empty()) {
        // The hull shows only where it stands out behind the body: draw its back faces.
        const gl::ShaderProgram& hull = programs_.find(Hull)->second;
        glCullFace(GL_FRONT);
        for (const MeshItem& item : outlined) {
            if (&hull != current) {
                BeginProgram(hull, context);
                current = &hull;
            }
            // A double-sided body may have turned culling off, and without culling the hull's
            // front faces would be drawn too.
            glEnable(GL_CULL_FACE);
            hull.Set("u_model", item.draw->localToWorld);
            hull.SetNormalMatrix("u_normalMatrix", item.draw->localToWorld);
            hull.ApplyMaterial(item.draw->material.get(), textureFor);
            glBindVertexArray(item.gpu->vao.id());
            glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
            ++lastMeshDrawCalls_;
        }
        glCullFace(GL_BACK);
    }

    for (const MeshItem& item : blended) {
        // The material is not null here, as only draws with one get into this list.
        SetBlend(item.draw->material->blend);
        draw(item, ProgramFor(shaderOf(item), item.textured));
    }
    SetBlend(BlendMode::Opaque);
    glEnable(GL_CULL_FACE);
}

// Finds the end of the run that starts at first and can share one draw call. Later items are
// compared with the first, not with their neighbour, as the batch uses the first one's transform,
// texture and sidedness. The run stops at the first mismatch, so only neighbours in the sorted
// list are merged.
std::size_t GlRenderer::BatchEnd(const std::vector<MeshItem>& items, std::size_t first) const
{
    // Small meshes of the built-in shaders under one transform (the parts of one object, a
    // strip of segments) whose materials differ at most in "_Color" and "_Emission".
    auto batchable = [](const MeshItem& item) {
        const Material* m = item.draw->material.get();
        return m && (m->shader() == shaders::Lit || m->shader() == shaders::Unlit) &&
               item.draw->mesh->vertexCount() <= MaxBatchedVertices;
    };
    const MeshItem& a = items[first];
    std::size_t end = first + 1;
    if (!batching_ || !batchable(a)) return end;
    const Material& ma = *a.draw->material;
    for (; end < items.size(); ++end) {
        const MeshItem& b = items[end];
        if (!batchable(b)) break;
        const Material& mb = *b.draw->material;
        if (mb.shader() != ma.shader() || mb.doubleSided != ma.doubleSided || mb.mainTexture() != ma.mainTexture() ||
            !(b.draw->localToWorld == a.draw->localToWorld)) {
            break;
        }
    }
    return end;
}

// Copies the meshes one after another into one vertex and index list and draws them at once. The
// state comes from the first item, which BatchEnd has matched against the others; colour and
// emission may differ and go into the vertices. current is updated with the program, so the
// caller's next comparison stays right.
void GlRenderer::DrawBatch(std::span<const MeshItem> items, const DrawContext& context, const gl::ShaderProgram*& current)
{
    std::vector<float>& vertices = scratch_;
    std::vector<std::uint32_t>& indices = batchIndexScratch_;
    vertices.clear();
    indices.clear();
    std::uint32_t base = 0;
    for (const MeshItem& item : items) {
        const Mesh& mesh = *item.draw->mesh;
        const Material* material = item.draw->material.get();
        const Color tint = gl::ShaderProgram::ColorOf(material, "_Color");
        const Color emission = gl::ShaderProgram::ColorOf(material, "_Emission");
        PushMesh(vertices, mesh, &tint, &emission);
        // A mesh's indices count from its own first vertex: after a mesh of 24 vertices, index 3
        // of the next one becomes 27.
        for (const std::uint32_t index : mesh.triangles()) indices.push_back(base + index);
        base += static_cast<std::uint32_t>(mesh.vertexCount());
    }

    const MeshItem& first = items.front();
    const Material* material = first.draw->material.get();
    const gl::ShaderProgram& program = ProgramFor(material->shader(), first.textured, true);
    if (&program != current) {
        BeginProgram(program, context);
        current = &program;
    }
    if (material->doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    program.Set("u_model", first.draw->localToWorld);
    program.SetNormalMatrix("u_normalMatrix", first.draw->localToWorld);
    // The batched programs have no _Color or _Emission uniform, so the first item's values are not
    // imposed on the whole batch.
    program.ApplyMaterial(material, [this](const std::shared_ptr<const Texture>& t) { return TextureFor(t); });
    glBindVertexArray(batchVao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, batchVertices_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++lastMeshDrawCalls_;
}

void GlRenderer::DrawLines(const Frame& frame, const DrawContext& context)
{
    for (const LineDraw& line : frame.lines) {
        const std::size_t n = line.points.size();
        if (n < 2) continue;
        std::vector<float>& data = scratch_;
        data.clear();
        // A loop has one more segment, from the last point back to the first: 4 points give 4
        // segments instead of 3, and the modulo below makes the last run from 3 to 0.
        const std::size_t segments = line.loop ? n : n - 1;
        const float half = line.width * 0.5f;
        // Points beyond the end of colors take the line's own colour, so colors may be empty or
        // shorter than points.
        auto colorAt = [&](std::size_t i) { return i < line.colors.size() ? line.colors[i] : line.color; };
        // Each segment is a band turned to face the camera.
        for (std::size_t s = 0; s < segments; ++s) {
            const std::size_t i = s, j = (s + 1) % n;
            const Vector3 a = line.points[i], b = line.points[j];
            // The cross product of the segment and the direction from its middle to the camera
            // lies across both, so the band faces the viewer. The zero check drops segments whose
            // side vanishes, as with a width of 0.
            Vector3 side = Vector3::Cross(b - a, context.cameraPosition - (a + b) * 0.5f).normalized() * half;
            if (side == Vector3::zero) continue;
            const Color ca = colorAt(i), cb = colorAt(j);
            PushVertex(data, a - side, Vector3::up, ca, 0, 0);
            PushVertex(data, a + side, Vector3::up, ca, 1, 0);
            PushVertex(data, b + side, Vector3::up, cb, 1, 1);
            PushVertex(data, a - side, Vector3::up, ca, 0, 0);
            PushVertex(data, b + side, Vector3::up, cb, 1, 1);
            PushVertex(data, b - side, Vector3::up, cb, 0, 1);
        }
        // One alpha below 1, among the points' colours or in the line's own, makes the whole line
        // blended.
        const bool translucent = std::any_of(line.colors.begin(), line.colors.end(), [](Color c) { return c.a < 1.0f; }) ||
                                 line.color.a < 1.0f;
        DrawStream(data, false, nullptr, translucent ? BlendMode::Transparent : BlendMode::Opaque, context);
    }
}

void GlRenderer::DrawParticles(const Frame& frame, const DrawContext& context)
{
    for (const ParticleDraw& system : frame.particles) {
        if (system.particles.empty()) continue;
        std::vector<const Particle*>& order = particleOrder_;
        order.clear();
        for (const Particle& p : system.particles) order.push_back(&p);
        // Farthest first, so that nearer particles blend over those behind. Squared distances give
        // the same order without a square root, and sorting pointers leaves the const frame as it
        // is.
        std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
            return Vector3::SqrMagnitude(a->position - context.cameraPosition) >
                   Vector3::SqrMagnitude(b->position - context.cameraPosition);
        });
        std::vector<float>& data = scratch_;
        data.clear();
        for (const Particle* p : order) {
            // The camera's right and up vectors span the quad, so it stays parallel to the
            // picture. size is the full edge: 2 puts the corners 1 to each side of the centre.
            const Vector3 r = context.cameraRight * (p->size * 0.5f);
            const Vector3 u = context.cameraUp * (p->size * 0.5f);
            const Vector3 c = p->position;
            PushVertex(data, c - r - u, Vector3::up, p->color, 0, 0);
            PushVertex(data, c + r - u, Vector3::up, p->color, 1, 0);
            PushVertex(data, c + r + u, Vector3::up, p->color, 1, 1);
            PushVertex(data, c - r - u, Vector3::up, p->color, 0, 0);
            PushVertex(data, c + r + u, Vector3::up, p->color, 1, 1);
            PushVertex(data, c - r + u, Vector3::up, p->color, 0, 1);
        }
        // Only particles without a texture have u_round switched on. Opaque is turned into
        // Transparent, so particles are blended and leave the depth buffer alone.
        DrawStream(data, !system.texture, system.texture,
                   system.blend == BlendMode::Opaque ? BlendMode::Transparent : system.blend, context);
    }
}

// Draws a list of triangles that are already in world space, hence the identity model matrix, with
// the Sprite program. It then restores opaque blending and culling for the draws that follow. The
// list must hold whole vertices in the plain layout of 12 floats.
void GlRenderer::DrawStream(const std::vector<float>& vertices, bool round, const std::shared_ptr<const Texture>& texture,
                            BlendMode blend, const DrawContext& context)
{
    if (vertices.empty()) return;
    const gl::ShaderProgram& sprite = programs_.find(Sprite)->second;
    BeginProgram(sprite, context);
    sprite.Set("u_model", Matrix4x4::identity);
    sprite.SetNormalMatrix("u_normalMatrix", Matrix4x4::identity);
    sprite.Set("u_round", round ? 1.0f : 0.0f);
    // A temporary material lets sprites go through ApplyMaterial as meshes do, so colour and
    // texture do not linger from an earlier draw.
    Material material(Sprite);
    material.SetMainTexture(texture);
    sprite.ApplyMaterial(&material, [this](const std::shared_ptr<const Texture>& t) { return TextureFor(t); });
    SetBlend(blend);
    // Particle quads run counter-clockwise as the camera sees them, which is the back under GL_CW,
    // so culling would drop them.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(streamVao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / FloatsPerVertex));
    glEnable(GL_CULL_FACE);
    SetBlend(BlendMode::Opaque);
}

std::optional<Image> GlRenderer::ReadScreen()
{
    SDL_GL_MakeCurrent(window_.handle(), window_.context());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The picture is in the back buffer, whose contents are undefined after a swap, so this has to
    // be called before Present.
    glReadBuffer(GL_BACK);
    std::optional<Image> image = ReadBound(window_.width(), window_.height());
    // The window shows no transparency; keep the PNG opaque as the player sees it.
    if (image) {
        for (std::size_t i = 3; i < image->pixels.size(); i += 4) image->pixels[i] = 255;
    }
    return image;
}

std::optional<Image> GlRenderer::ReadTexture(const Texture& target)
{
    auto it = textures_.find(&target);
    // There is nothing to read from a texture that is not a render target, has no entry yet, or
    // whose framebuffer was refused. An expired owner means the entry belongs to an earlier
    // texture at the same address.
    if (!target.isRenderTarget() || it == textures_.end() || !it->second.framebuffer || it->second.owner.expired()) {
        return std::nullopt;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.framebuffer.id());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    std::optional<Image> image = ReadBound(it->second.width, it->second.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

void GlRenderer::Finish()
{
    // The widgets drawn after the cameras go to the rasteriser too; the swap would wait for
    // its threads, so it waits until the next frame's game logic has run.
    glFlush();
    finished_ = true;
}

// Does nothing unless Finish has run since the last swap, so calling it twice shows a frame once.
void GlRenderer::ShowFinished()
{
    if (finished_) Present();
}

void GlRenderer::Present()
{
    finished_ = false;
    window_.SwapBuffers();
    // Entries are dropped here, between frames, because DrawMeshes holds pointers to them while it
    // runs. Erasing one deletes its GL objects, which needs the context to be current.
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.owner.expired(); });
    std::erase_if(textures_, [](const auto& entry) { return entry.second.owner.expired(); });
}

} // namespace render
