#include "platform/render/RenderSystem.h"

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace render {

namespace {

template <typename T>
std::vector<T*> Active()
{
    std::vector<T*> found = engine::FindObjectsOfType<T>();
    std::erase_if(found, [](T* component) { return !component->isActiveAndEnabled(); });
    return found;
}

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
    draw_ = engine::Engine::AddSystem(engine::FramePhase::Render, [this] { Draw(); }, DrawOrder);
    present_ = engine::Engine::AddSystem(engine::FramePhase::Render, [this] { renderer_.Present(); }, PresentOrder);
}

std::vector<Frame> RenderSystem::CollectFrames() const
{
    std::vector<Camera*> cameras = Active<Camera>();
    // Cameras drawing into textures go first, so screen cameras show those textures fresh.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        const bool aScreen = !a->targetTexture, bScreen = !b->targetTexture;
        if (aScreen != bScreen) return bScreen;
        return a->depth < b->depth;
    });

    std::vector<Frame> frames;
    if (cameras.empty()) {
        Frame blank;
        blank.camera.backgroundColor = engine::Color::black;
        frames.push_back(std::move(blank));
        return frames;
    }

    std::vector<RenderSettings*> settings = Active<RenderSettings>();
    std::vector<Light*> lights = Active<Light>();
    const RenderSettings* scene = settings.empty() ? nullptr : settings.front();
    const Environment environment = EnvironmentOf(scene, lights.empty() ? nullptr : lights.front());

    std::vector<MeshRenderer*> meshes = Active<MeshRenderer>();
    std::vector<LineRenderer*> lines = Active<LineRenderer>();
    std::vector<ParticleSystem*> particles = Active<ParticleSystem>();

    for (Camera* camera : cameras) {
        camera->SetScreenSize(renderer_.width(), renderer_.height());
        const engine::LayerMask mask(camera->cullingMask);
        Frame frame;
        frame.camera = camera->view(scene);
        frame.environment = environment;
        for (MeshRenderer* r : meshes) {
            if (r->mesh && mask.Contains(r->gameObject().layer)) frame.meshes.push_back(r->ToDraw());
        }
        for (LineRenderer* r : lines) {
            if (r->positions.size() >= 2 && mask.Contains(r->gameObject().layer)) frame.lines.push_back(r->ToDraw());
        }
        for (ParticleSystem* p : particles) {
            if (p->particleCount() > 0 && mask.Contains(p->gameObject().layer)) frame.particles.push_back(p->ToDraw());
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

void RenderSystem::Draw()
{
    for (const Frame& frame : CollectFrames()) renderer_.Render(frame);
}

} // namespace render
