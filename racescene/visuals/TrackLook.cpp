#include "racescene/visuals/TrackLook.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "race/TavroraceLineRenderer.h"
#include "racescene/visuals/RaceCarPainter.h"
#include "shell/ApplicationManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
namespace meshes = render::meshes;

namespace {

constexpr Color kDirt{0.42f, 0.29f, 0.19f};
constexpr Color kVerge{0.33f, 0.27f, 0.18f};
constexpr Color kInfield{0.24f, 0.36f, 0.17f};
constexpr Color kGround{0.20f, 0.30f, 0.14f};
constexpr Color kConcrete{0.80f, 0.80f, 0.77f};
constexpr Color kCornerWall{0.86f, 0.86f, 0.84f};
constexpr Color kPole{0.45f, 0.45f, 0.47f};
constexpr Color kLampGlow{1.0f, 0.95f, 0.82f};
// Matches the surface collider's verge, so cars never drive off the drawn ground.
constexpr float kVergeWidth = 6.0f;
constexpr float kPoleSpacing = 45.0f;
constexpr float kPoleHeight = 16.0f;

std::shared_ptr<render::Material> Paint(Color colour, std::string_view shader = render::shaders::Lit)
{
    auto material = std::make_shared<render::Material>(shader);
    material->SetMainColor(colour);
    material->doubleSided = true;
    return material;
}

engine::GameObject& AddMesh(engine::Transform& parent, std::string name, render::Mesh mesh,
                            std::shared_ptr<render::Material> material)
{
    engine::GameObject& object = engine::GameObject::Create(std::move(name), &parent);
    object.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(std::move(mesh)), std::move(material));
    return object;
}

// The surface as the collider lays it: per racing-line waypoint a row from the left verge over
// both limits to the right verge; the verges in their own colour.
render::Mesh Surface(const TrackData& track)
{
    const std::size_t count = std::min({track.racingLine.size(), track.trackLimitLeft.size(), track.trackLimitRight.size()});
    std::vector<Vector3> vertices;
    std::vector<Color> colours;
    std::vector<std::uint32_t> triangles;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 left = track.trackLimitLeft[i].position;
        const Vector3 right = track.trackLimitRight[i].position;
        const Vector3 slope = (right - left).normalized();
        vertices.insert(vertices.end(), {left - slope * kVergeWidth, left, left, right, right, right + slope * kVergeWidth});
        colours.insert(colours.end(), {kVerge, kVerge, kDirt, kDirt, kVerge, kVerge});
    }
    constexpr std::uint32_t across = 6;
    const std::size_t rows = track.AutoClose ? count : (count > 0 ? count - 1 : 0);
    for (std::size_t i = 0; i < rows && count > 1; ++i) {
        const auto a = static_cast<std::uint32_t>(i) * across;
        const auto b = static_cast<std::uint32_t>((i + 1) % count) * across;
        // Left verge, track, right verge; the seams between them carry the colour change.
        for (std::uint32_t k : {0u, 2u, 4u}) {
            triangles.insert(triangles.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        }
    }
    render::Mesh mesh;
    mesh.SetVertices(std::move(vertices));
    mesh.SetColors(std::move(colours));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateNormals();
    return mesh;
}

float SignedArea(const std::vector<TrackWaypoint>& line)
{
    float area = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vector3 a = line[i].position;
        const Vector3 b = line[(i + 1) % line.size()].position;
        area += a.x * b.z - b.x * a.z;
    }
    return area * 0.5f;
}

// The infield: inside the inner limit's verge, a little below the surface.
render::Mesh Infield(const TrackData& track)
{
    const bool leftInside = std::abs(SignedArea(track.trackLimitLeft)) < std::abs(SignedArea(track.trackLimitRight));
    const std::vector<TrackWaypoint>& inner = leftInside ? track.trackLimitLeft : track.trackLimitRight;
    const std::vector<TrackWaypoint>& outer = leftInside ? track.trackLimitRight : track.trackLimitLeft;
    std::vector<Vector3> outline;
    for (std::size_t i = 0; i < inner.size() && i < outer.size(); ++i) {
        const Vector3 inward = (inner[i].position - outer[i].position).normalized();
        outline.push_back(inner[i].position + inward * (kVergeWidth - 0.5f) - Vector3(0.0f, 0.08f, 0.0f));
    }
    return meshes::FlatPolygon(outline, kInfield);
}

void AddGround(engine::Transform& parent, const TrackData& track)
{
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const auto* line : {&track.trackLimitLeft, &track.trackLimitRight}) {
        for (const TrackWaypoint& w : *line) {
            lo = Vector3::Min(lo, w.position);
            hi = Vector3::Max(hi, w.position);
        }
    }
    if (lo.x > hi.x) return;
    const Vector3 centre = (lo + hi) * 0.5f;
    const float size = std::max(hi.x - lo.x, hi.z - lo.z) + 600.0f;
    engine::GameObject& ground = AddMesh(parent, "Ground", meshes::Quad({size, size}), Paint(kGround));
    ground.transform().SetPosition({centre.x, lo.y - 0.4f, centre.z});
}

// Poles along the outer walls, their lamp heads facing the track; the glow is part of the night.
void AddLightPoles(engine::Transform& parent, engine::Transform& night, const TrackData& track)
{
    Vector3 centre;
    for (const TrackWaypoint& w : track.racingLine) centre += w.position;
    if (!track.racingLine.empty()) centre = centre / static_cast<float>(track.racingLine.size());

    render::Mesh poles;
    render::Mesh glow;
    for (const TrackWall& wall : track.walls) {
        float travelled = kPoleSpacing * 0.5f;
        for (std::size_t i = 1; i < wall.points.size(); ++i) {
            const Vector3 a = wall.points[i - 1];
            const Vector3 b = wall.points[i];
            const float length = (b - a).magnitude();
            while (travelled <= length && length > 0.0f) {
                const Vector3 foot = Vector3::Lerp(a, b, travelled / length);
                Vector3 outward = foot - centre;
                outward.y = 0.0f;
                outward = outward.normalized();
                const Vector3 base = foot + outward * 3.0f;
                poles.Append(meshes::Cylinder(0.18f, kPoleHeight, 8, Color::white),
                             Matrix4x4::Translate(base + Vector3(0.0f, kPoleHeight * 0.5f, 0.0f)));
                const Quaternion facing = Quaternion::LookRotation(-outward);
                const Vector3 head = base + Vector3(0.0f, kPoleHeight, 0.0f);
                poles.Append(meshes::Box({2.6f, 1.0f, 0.3f}, Color::white), Matrix4x4::TRS(head, facing, Vector3::one));
                glow.Append(meshes::Box({2.4f, 0.8f, 0.05f}, Color::white),
                            Matrix4x4::TRS(head - outward * 0.18f, facing, Vector3::one));
                travelled += kPoleSpacing;
            }
            travelled -= length;
        }
    }
    AddMesh(parent, "LightPoles", std::move(poles), Paint(kPole));
    auto lamp = Paint(kLampGlow, render::shaders::Unlit);
    lamp->SetColor("_Emission", kLampGlow);
    AddMesh(night, "LampGlow", std::move(glow), lamp);
}

struct Lighting {
    GameConstants::DayNight time;
    Vector3 sunEuler;
    Color sun;
    float intensity;
    Color ambient, sky, fog;
    float fogStart, fogEnd;
};

constexpr Lighting kLighting[] = {
    {GameConstants::DayNight::Day, {50.0f, -30.0f, 0.0f}, {1.0f, 0.96f, 0.88f}, 1.0f, {0.42f, 0.44f, 0.50f},
     {0.47f, 0.64f, 0.88f}, {0.64f, 0.72f, 0.84f}, 150.0f, 900.0f},
    {GameConstants::DayNight::SunSet, {10.0f, 65.0f, 0.0f}, {1.0f, 0.62f, 0.36f}, 0.95f, {0.40f, 0.32f, 0.36f},
     {0.95f, 0.56f, 0.36f}, {0.86f, 0.56f, 0.42f}, 120.0f, 700.0f},
    {GameConstants::DayNight::Night, {68.0f, 20.0f, 0.0f}, {0.86f, 0.88f, 1.0f}, 0.8f, {0.16f, 0.16f, 0.22f},
     {0.02f, 0.03f, 0.07f}, {0.03f, 0.04f, 0.08f}, 90.0f, 550.0f},
};

engine::GameObject& AddLightingSets(engine::Transform* parent)
{
    engine::GameObject& root = engine::GameObject::Create("TimeOfDay", parent);
    for (const Lighting& set : kLighting) {
        engine::GameObject& object = engine::GameObject::Create(std::string(zorvex::EnumName(set.time)), &root.transform());
        object.transform().SetRotation(Quaternion::Euler(set.sunEuler));
        auto& light = object.AddComponent<render::Light>();
        light.color = set.sun;
        light.intensity = set.intensity;
        auto& settings = object.AddComponent<render::RenderSettings>();
        settings.ambientLight = set.ambient;
        settings.skyColor = set.sky;
        settings.fog = true;
        settings.fogColor = set.fog;
        settings.fogStartDistance = set.fogStart;
        settings.fogEndDistance = set.fogEnd;
    }
    return root;
}

void AddChaseCameraView()
{
    engine::GameObject* chase = engine::GameObject::Find("TavroCarCamera");
    if (!chase) {
        engine::Log::Warning("The track scene has no chase camera object; nothing will be drawn");
        return;
    }
    chase->tag = "MainCamera";
    auto* existing = chase->GetComponent<render::Camera>();
    render::Camera& camera = existing ? *existing : chase->AddComponent<render::Camera>();
    camera.fieldOfView = 55.0f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 1500.0f;
}

} // namespace

void ApplyTimeOfDay(engine::GameObject& timeOfDayRoot, GameConstants::DayNight time)
{
    const std::string chosen(zorvex::EnumName(time));
    for (engine::Transform* set : timeOfDayRoot.transform().children()) {
        set->gameObject().SetActive(set->gameObject().name == chosen);
    }
}

TrackSceneStep TrackLookStep(std::function<GameConstants::DayNight()> timeOfDay)
{
    return [timeOfDay = std::move(timeOfDay)](const TrackData& track, TrackSceneObjects&) {
        engine::GameObject& look = engine::GameObject::Create("TrackLook");
        engine::Transform& root = look.transform();
        AddGround(root, track);
        AddMesh(root, "Surface", Surface(track), Paint(Color::white));
        AddMesh(root, "Infield", Infield(track), Paint(Color::white));
        for (const TrackWall& wall : track.walls) {
            meshes::ExtrudeOptions options;
            options.color = Color::white;
            AddMesh(root, wall.name, meshes::Wall(wall.points, wall.height, wall.thickness, options),
                    Paint(wall.kind == "Corner" ? kCornerWall : kConcrete));
        }
        engine::GameObject& sets = AddLightingSets(&root);
        AddLightPoles(root, *sets.transform().Find("Night"), track);
        ApplyTimeOfDay(sets, timeOfDay ? timeOfDay() : GameConstants::DayNight::Day);

        engine::GameObject::Create("RaceLineDisplay", &root).AddComponent<TavroraceLineRenderer>();
        engine::GameObject::Create("RaceCarPainter", &root).AddComponent<RaceCarPainter>();
        AddChaseCameraView();
    };
}

TrackSceneStep TrackLookStep()
{
    return TrackLookStep([] {
        const ApplicationManager* application = ApplicationManager::Instance();
        return application ? application->CurrentTimeOfDay : GameConstants::DayNight::Day;
    });
}
