/*
 * Turns the loaded scenes into one Frame per camera and hands them to the renderer, driven by
 * callbacks the constructor registers with the engine. Draw collects cameras, lighting and
 * drawables from a cached component list, renders the frames in order, then lets go of what they
 * refer to. The list is rebuilt only when the hierarchy snapshot changes, so enabled state, layers
 * and contents are tested anew on each collection. A frame ended by Finish at PresentOrder is
 * shown by the next Draw, or sooner by the BeforeStall callback.
 */
#include "platform/render/RenderSystem.h"

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace render {

namespace {

// Keeps the order of found, which decides between cameras of equal depth later on; clearing out
// rather than replacing it keeps its room.
template <typename T>
void KeepEnabled(std::vector<T*>& out, const std::vector<T*>& found)
{
    out.clear();
    for (T* component : found) {
        if (component->isActiveAndEnabled()) out.push_back(component);
    }
}

// Either pointer may be null: without settings the Environment's own defaults stand, and without a
// sun its intensity is forced to zero so that only ambient light is left.
Environment EnvironmentOf(const RenderSettings* settings, const Light* sun)
{
    Environment env;
    if (settings) {
        env.ambientColor = settings->ambientLight;
        env.fog = settings->fog;
        env.fogColor = settings->fogColor;
        env.fogStart = settings->fogStartDistance;
        env.fogEnd = settings->fogEndDistance;
    }
    if (sun) {
        env.sunDirection = sun->transform().forward();
        env.sunColor = sun->color;
        env.sunIntensity = sun->intensity;
    } else {
        env.sunIntensity = 0.0f;
    }
    return env;
}

} // namespace

RenderSystem::RenderSystem(Renderer& renderer) : renderer_(renderer)
{
    // The callbacks capture this, so the object must stay at one address while they are
    // registered; the deleted copy operations also rule out an implicit move.
    draw_ = engine::Engine::AddSystem(engine::FramePhase::Render, [this] { Draw(); }, DrawOrder);
    present_ = engine::Engine::AddSystem(engine::FramePhase::Render, [this] { renderer_.Finish(); }, PresentOrder);
    show_ = engine::Engine::AddSystem(engine::FramePhase::BeforeStall, [this] { renderer_.ShowFinished(); });
}

const RenderSystem::Found& RenderSystem::Renderers() const
{
    // Holding the old snapshot in found_ keeps its address from being reused, so comparing
    // pointers is enough to notice a new one.
    std::shared_ptr<const void> now = engine::ActiveComponentsSnapshot();
    if (now != found_.snapshot) {
        // One walk for all six kinds (a race scene holds thousands of components), in scene order.
        Found found;
        engine::VisitLoadedComponents(false, [&found](engine::Component& c) {
            // A component lands in the first list whose type it matches, subclasses included, and
            // in no other.
            if (auto* mesh = dynamic_cast<MeshRenderer*>(&c)) {
                found.meshes.push_back(mesh);
            } else if (auto* camera = dynamic_cast<Camera*>(&c)) {
                found.cameras.push_back(camera);
            } else if (auto* settings = dynamic_cast<RenderSettings*>(&c)) {
                found.settings.push_back(settings);
            } else if (auto* light = dynamic_cast<Light*>(&c)) {
                found.lights.push_back(light);
            } else if (auto* line = dynamic_cast<LineRenderer*>(&c)) {
                found.lines.push_back(line);
            } else if (auto* particles = dynamic_cast<ParticleSystem*>(&c)) {
                found.particles.push_back(particles);
            }
            return true;
        });
        found.snapshot = std::move(now);
        // Replaced only after the walk has finished; references returned earlier now see the new
        // lists.
        found_ = std::move(found);
    }
    return found_;
}

std::vector<Frame> RenderSystem::CollectFrames() const
{
    std::vector<Frame> frames;
    Collect(frames);
    return frames;
}

void RenderSystem::Collect(std::vector<Frame>& frames) const
{
    const Found& found = Renderers();
    // A member used as scratch room, so even this const method must not run twice at the same
    // time.
    std::vector<Camera*>& cameras = cameras_;
    KeepEnabled(cameras, found.cameras);
    // Cameras drawing into textures go first, so screen cameras show those textures fresh.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        // A texture camera of depth 5 comes before screen cameras of depth -1 and 0: depth only
        // decides within a group, and the stable sort leaves ties in scene order.
        const bool aScreen = !a->targetTexture, bScreen = !b->targetTexture;
        if (aScreen != bScreen) return bScreen;
        return a->depth < b->depth;
    });

    if (cameras.empty()) {
        // The one frame may be left over from an earlier collection, so each part of it is reset.
        frames.resize(1);
        Frame& blank = frames.front();
        blank.camera = CameraView{};
        blank.camera.backgroundColor = engine::Color::black;
        blank.environment = Environment{};
        blank.meshes.clear();
        blank.lines.clear();
        blank.particles.clear();
        return;
    }

    const RenderSettings* scene = nullptr;
    for (RenderSettings* settings : found.settings) {
        // Asked here on each collection, because the cached list also holds disabled components;
        // scene stays null when none qualifies.
        if (settings->isActiveAndEnabled()) {
            scene = settings;
            break;
        }
    }
    const Light* sun = nullptr;
    for (Light* light : found.lights) {
        if (light->isActiveAndEnabled()) {
            sun = light;
            break;
        }
    }
    const Environment environment = EnvironmentOf(scene, sun);

    // Surviving frames keep their vectors, which are cleared and refilled below without giving up
    // their room.
    frames.resize(cameras.size());
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        Camera* camera = cameras[c];
        // The size goes in before view() is asked, so the view is built with the current screen
        // size known to the camera.
        camera->SetScreenSize(renderer_.width(), renderer_.height());
        const engine::LayerMask mask(camera->cullingMask);
        Frame& frame = frames[c];
        frame.camera = camera->view(scene);
        frame.environment = environment;
        frame.meshes.clear();
        frame.lines.clear();
        frame.particles.clear();
        for (MeshRenderer* r : found.meshes) {
            // ToDraw runs only for renderers that pass all the tests, and once per camera that
            // sees them.
            if (r->mesh && r->isActiveAndEnabled() && mask.Contains(r->gameObject().layer)) frame.meshes.push_back(r->ToDraw());
        }
        for (LineRenderer* r : found.lines) {
            // Fewer than two points make no segment to draw.
            if (r->positions.size() >= 2 && r->isActiveAndEnabled() && mask.Contains(r->gameObject().layer)) {
                frame.lines.push_back(r->ToDraw());
            }
        }
        for (ParticleSystem* p : found.particles) {
            if (p->particleCount() > 0 && p->isActiveAndEnabled() && mask.Contains(p->gameObject().layer)) {
                frame.particles.push_back(p->ToDraw());
            }
        }
    }
}

void RenderSystem::Draw()
{
    Collect(frames_);
    for (Frame& frame : frames_) {
        // Cameras drawing into textures go on while the last frame is still on its way.
        if (!frame.camera.target) renderer_.ShowFinished();
        renderer_.Render(frame);
        // The room stays for the next frame; the meshes, materials and textures are let go.
        frame.meshes.clear();
        frame.lines.clear();
        frame.particles.clear();
        // Reset only after the target was tested and rendered into; the next Collect writes the
        // camera view again.
        frame.camera.target.reset();
    }
    // The layers drawing over the frame come next (with no screen camera, nothing showed it yet).
    renderer_.ShowFinished();
}

} // namespace render
