/*
 * Turns TrackData into the visible track: meshes built in code, lights, boards, flag and effects,
 * nearly all under one TrackLook root object. TrackLookStep returns a closure that runs the
 * helpers in sequence. The lighting sets must be made before the light poles and the
 * post-processor, because both find them by object name: the poles hang their glow on the Night
 * set, and the post-processor lists each set as an object to enable. Boards and flag are handed to
 * the TrackManager through its fields if the scene has one. The time-of-day data feeds both the
 * lighting sets and the post-processor.
 */
#include "racescene/visuals/TrackLook.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Resources.h"
#include "platform/vehiclephysics/VehicleTireEffects.h"
#include "race/TavroraceLineRenderer.h"
#include "racescene/CrowdAudioSource.h"
#include "racescene/TrackManager.h"
#include "racescene/TrackPostProcessor.h"
#include "racescene/visuals/TimeOfDayLighting.h"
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

// Each call makes a new material, so a caller can change the texture or emission of its own
// without touching other objects. Both sides are drawn, so flat pieces do not vanish when seen
// from behind.
std::shared_ptr<render::Material> Paint(Color colour, std::string_view shader = render::shaders::Lit)
{
    auto material = std::make_shared<render::Material>(shader);
    material->SetMainColor(colour);
    material->doubleSided = true;
    return material;
}

// The mesh is moved into the renderer's shared ownership and is gone for the caller. The material
// is shared, which AddFlag relies on: it keeps its pointer and sets the texture after this call.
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
    // The shortest of the three lists sets the row count, so index i is valid in both limits;
    // extra points in a longer list are not drawn.
    const std::size_t count = std::min({track.racingLine.size(), track.trackLimitLeft.size(), track.trackLimitRight.size()});
    std::vector<Vector3> vertices;
    std::vector<Color> colours;
    std::vector<std::uint32_t> triangles;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 left = track.trackLimitLeft[i].position;
        const Vector3 right = track.trackLimitRight[i].position;
        const Vector3 slope = (right - left).normalized();
        // Each limit appears twice so that verge and track can have different colours at the same
        // spot without blending. The verges continue the line from limit to limit, so they bank
        // with the track. With left at x = 0 and right at x = 10 the row lies at x = -6, 0, 0, 10,
        // 10, 16.
        vertices.insert(vertices.end(), {left - slope * kVergeWidth, left, left, right, right, right + slope * kVergeWidth});
        colours.insert(colours.end(), {kVerge, kVerge, kDirt, kDirt, kVerge, kVerge});
    }
    constexpr std::uint32_t across = 6;
    // A closed track has as many bands as rows, the last one joining back to row 0; an open one
    // has one fewer. Four waypoints give 4 bands closed and 3 open. The test for zero keeps the
    // unsigned subtraction from wrapping round.
    const std::size_t rows = track.AutoClose ? count : (count > 0 ? count - 1 : 0);
    // A single row has no neighbour: on a closed track it would be joined to itself, hence the
    // count > 1 test.
    for (std::size_t i = 0; i < rows && count > 1; ++i) {
        const auto a = static_cast<std::uint32_t>(i) * across;
        const auto b = static_cast<std::uint32_t>((i + 1) % count) * across;
        // Left verge, track, right verge; the seams between them carry the colour change.
        for (std::uint32_t k : {0u, 2u, 4u}) {
            // Two triangles for one strip between row a and row b. In the first band a = 0 and b =
            // 6, so the track strip (k = 2) uses 2, 8, 9 and 2, 9, 3. Steps of two in k skip the
            // zero-width gaps between the doubled vertices.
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

// Shoelace sum over x and z, ignoring height; the modulo adds the closing edge from the last point
// to the first. The sign tells the direction of travel, so callers comparing sizes take the
// absolute value. The square (0,0), (2,0), (2,2), (0,2) sums to 8 and gives 4. An empty line gives
// 0.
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
    // On a loop the limit enclosing the smaller area is the inner one, whichever way the track
    // runs. Equal areas count the right limit as inner.
    const bool leftInside = std::abs(SignedArea(track.trackLimitLeft)) < std::abs(SignedArea(track.trackLimitRight));
    const std::vector<TrackWaypoint>& inner = leftInside ? track.trackLimitLeft : track.trackLimitRight;
    const std::vector<TrackWaypoint>& outer = leftInside ? track.trackLimitRight : track.trackLimitLeft;
    std::vector<Vector3> outline;
    for (std::size_t i = 0; i < inner.size() && i < outer.size(); ++i) {
        const Vector3 inward = (inner[i].position - outer[i].position).normalized();
        // The outline lies 5.5 units in from the limit, so the infield reaches half a unit under
        // the 6-unit verge and leaves no gap. The drop of 0.08 keeps the overlapping sheets from
        // sharing one plane and flickering.
        outline.push_back(inner[i].position + inward * (kVergeWidth - 0.5f) - Vector3(0.0f, 0.08f, 0.0f));
    }
    return meshes::FlatPolygon(outline, kInfield);
}

// One square sheet centred under the bounds of both limits, 0.4 below their lowest point. The
// longer side plus 600 sets its size: bounds of 400 by 250 give a square of 1000, which reaches
// 300 past the track in one direction and 375 in the other.
void AddGround(engine::Transform& parent, const TrackData& track)
{
    // The bounds start inside out, so the first waypoint sets both corners. If they are still
    // inside out after the loop, there were no limit points and no ground is made.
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
    // The mean of the racing line serves only to tell which way is outward from a wall point; the
    // wall's own direction plays no part in it.
    Vector3 centre;
    for (const TrackWaypoint& w : track.racingLine) centre += w.position;
    if (!track.racingLine.empty()) centre = centre / static_cast<float>(track.racingLine.size());

    render::Mesh poles;
    render::Mesh glow;
    for (const TrackWall& wall : track.walls) {
        // Distance from the start of the current segment to the next pole. What is left at a
        // segment's end carries over, so spacing follows the wall round its bends. On two segments
        // of 30, the first pole stands at 22.5; the next is due at 67.5, and after both
        // subtractions 7.5 remains for the third segment.
        float travelled = kPoleSpacing * 0.5f;
        for (std::size_t i = 1; i < wall.points.size(); ++i) {
            const Vector3 a = wall.points[i - 1];
            const Vector3 b = wall.points[i];
            const float length = (b - a).magnitude();
            // The length test guards the division below when two wall points coincide. A long
            // segment can take several poles, hence a loop.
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
                // The lamp head is 0.3 thick, so its front lies 0.15 from its middle. The glow
                // plate, 0.05 thick and moved 0.18 towards the track, starts at 0.155 and so sits
                // just clear of the head.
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
    // As a child of the night set the glow is shown and hidden with it, while the poles stay at
    // each time of day.
    AddMesh(night, "LampGlow", std::move(glow), lamp);
}

// Makes one child per DayNight member, named after the member. Those names are lookup keys:
// AddPostProcessor finds the sets by them and TrackLookStep asks for "Night". The sets are not
// switched off here.
engine::GameObject& AddLightingSets(engine::Transform* parent)
{
    const TimeOfDayLighting& lighting = TimeOfDayLighting::Shipped();
    engine::GameObject& root = engine::GameObject::Create("TimeOfDay", parent);
    for (const auto& member : zorvex::EnumMembers<GameConstants::DayNight>()) {
        // The enum value indexes an array of three, so DayNight values have to stay within 0 to 2;
        // a further member needs a further slot.
        const TimeOfDayLighting::Time& set = lighting.of(member.value);
        engine::GameObject& object = engine::GameObject::Create(std::string(member.name), &root.transform());
        object.transform().SetRotation(Quaternion::Euler(set.sunEuler));
        auto& light = object.AddComponent<render::Light>();
        light.color = set.sunColor;
        light.intensity = set.sunIntensity;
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

// A vertical picture facing its object's -z, width by height, standing on its bottom edge.
render::Mesh Board(float width, float height)
{
    render::Mesh mesh;
    // Centred across and starting at y = 0, so the object's position is the middle of the bottom
    // edge. A width of 4 spans x from -2 to 2.
    const float w = width * 0.5f;
    mesh.SetVertices({{-w, 0, 0}, {w, 0, 0}, {w, height, 0}, {-w, height, 0}});
    mesh.SetNormals({Vector3::back, Vector3::back, Vector3::back, Vector3::back});
    mesh.SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.SetTriangles({3, 2, 1, 3, 1, 0});
    return mesh;
}

std::shared_ptr<render::Material> Picture(const std::string& resource)
{
    auto material = Paint(Color::white);
    material->SetMainTexture(render::Resources::LoadTexture(resource));
    return material;
}

// The mean of the waypoints, not the centre of the enclosed area: stretches with denser waypoints
// pull it towards them. An empty line skips the division by zero.
Vector3 TrackCentre(const TrackData& track)
{
    Vector3 centre;
    for (const TrackWaypoint& w : track.racingLine) centre += w.position;
    return track.racingLine.empty() ? centre : centre / static_cast<float>(track.racingLine.size());
}

// The trackside boards of the three advertising services, hidden until the track manager picks
// them: the second and third services share every other place along the outer walls (when both
// show, they take turns), the first takes the places between.
void AddAdBoards(engine::Transform& parent, const TrackData& track, TrackManager* manager)
{
    const Vector3 centre = TrackCentre(track);
    // The order of the pairs gives g its meaning, both for the places below and for the manager
    // fields at the end. Groups 0 and 1 take the even slots, at the same spots, and group 2 the
    // odd ones.
    const std::pair<const char*, const char*> services[] = {
        {"AnzuBoards", "Track/Ads/Anzu"}, {"AdvertyBoards", "Track/Ads/Adverty"}, {"BidstackBoards", "Track/Ads/Bidstack"}};
    engine::GameObject* groups[3] = {};
    std::shared_ptr<render::Mesh> board = std::make_shared<render::Mesh>(Board(4.0f, 1.0f));
    for (int g = 0; g < 3; ++g) {
        groups[g] = &engine::GameObject::Create(services[g].first, &parent);
        auto material = Picture(services[g].second);
        int slot = 0;
        for (const TrackWall& wall : track.walls) {
            // A corner wall uses up no slot, so the alternation continues unbroken from one
            // straight wall to the next.
            if (wall.kind == "Corner") continue;
            // Each wall starts afresh at 12 and goes on in steps of 24: a single 60-unit stretch
            // has places at 12, 36 and 60.
            float travelled = 12.0f;
            for (std::size_t i = 1; i < wall.points.size(); ++i) {
                const Vector3 a = wall.points[i - 1];
                const Vector3 b = wall.points[i];
                const float length = (b - a).magnitude();
                while (travelled <= length && length > 0.0f) {
                    const bool first = slot % 2 == 1;
                    if (first == (g == 2)) {
                        const Vector3 foot = Vector3::Lerp(a, b, travelled / length);
                        Vector3 outward = foot - centre;
                        outward.y = 0.0f;
                        outward = outward.normalized();
                        engine::GameObject& object = engine::GameObject::Create("Board" + std::to_string(slot), &groups[g]->transform());
                        object.transform().SetPosition(foot - outward * 0.45f + Vector3(0.0f, wall.height + 0.1f, 0.0f));
                        // The board's picture side is its -z face, so pointing +z outward turns
                        // the picture to the track.
                        object.transform().SetRotation(Quaternion::LookRotation(outward));
                        object.AddComponent<render::MeshRenderer>(board, material);
                    }
                    // Counted even when this group leaves the place empty, so all three groups
                    // number the places alike; counting only placed boards would break the even
                    // and odd split.
                    ++slot;
                    travelled += 24.0f;
                }
                travelled -= length;
            }
        }
        groups[g]->SetActive(false);
    }
    if (!manager) return;
    // The manager receives the groups already placed in this scene. Without a manager they stay
    // inactive after this function.
    manager->AnzuPrefab = groups[0];
    manager->AdvertyPrefab = groups[1];
    manager->BidstackPrefab = groups[2];
}

// The start-finish flag on its pole outside the line, and its three pictures for the manager.
void AddFlag(engine::Transform& parent, const TrackData& track, TrackManager* manager)
{
    // The first point of each limit marks the start line, and front() on an empty list is
    // undefined.
    if (track.racingLine.empty() || track.trackLimitLeft.empty() || track.trackLimitRight.empty()) return;
    const Vector3 centre = TrackCentre(track);
    const Vector3 left = track.trackLimitLeft.front().position;
    const Vector3 right = track.trackLimitRight.front().position;
    // Of the two limits at the start, the one farther from the centre is the outer side; squared
    // distances are enough to compare.
    const Vector3 outer = (left - centre).sqrMagnitude() > (right - centre).sqrMagnitude() ? left : right;
    Vector3 outward = outer - centre;
    outward.y = 0.0f;
    outward = outward.normalized();
    const Vector3 foot = outer + outward * 3.0f;
    engine::GameObject& stand = engine::GameObject::Create("FlagStand", &parent);
    stand.transform().SetPosition(foot);
    AddMesh(stand.transform(), "Pole", meshes::Cylinder(0.08f, 7.0f, 8, Color::white), Paint(kPole))
        .transform().SetLocalPosition({0.0f, 3.5f, 0.0f});
    auto flag = Paint(Color::white, render::shaders::Unlit);
    engine::GameObject& cloth = AddMesh(stand.transform(), "Flag", Board(1.6f, 1.0f), flag);
    // The cloth is 1 unit high, so it reaches from 5.9 to 6.9, just under the top of the 7-unit
    // pole.
    cloth.transform().SetLocalPosition({0.0f, 5.9f, 0.0f});
    cloth.transform().SetRotation(Quaternion::LookRotation(outward));
    if (!manager) return;
    // This is the cloth's own material, so a texture set on it shows on the flag. Without a
    // manager the flag stays plain white.
    manager->FlagMaterial = flag;
    manager->GreenFlagTexture = render::Resources::LoadTexture("Track/Flags/Green");
    manager->WhiteFlagTexture = render::Resources::LoadTexture("Track/Flags/White");
    manager->ChequredFlagTexture = render::Resources::LoadTexture("Track/Flags/Chequered");
    flag->SetMainTexture(manager->GreenFlagTexture);
}

// What the chosen time of day changes when the track starts.
void AddPostProcessor(engine::Transform& root, engine::GameObject& sets, GameConstants::DayNight time)
{
    const TimeOfDayLighting& lighting = TimeOfDayLighting::Shipped();
    auto& marks = engine::GameObject::Create("TyreMarks", &root).AddComponent<vehiclephysics::VehicleTireMarksRenderer>();
    auto& mud = engine::GameObject::Create("Mud", &root).AddComponent<vehiclephysics::VehicleTireParticleEmitter>();
    // Made without a parent, unlike the tyre marks and mud, so it is not part of the TrackLook
    // tree.
    auto& post = engine::GameObject::Create("TrackPostProcessor").AddComponent<TrackPostProcessor>();
    post.TimeOfDay = time;
    post.LightmapFolder = lighting.lightmapFolder;
    post.LightmapPath = lighting.lightmapPath;
    for (const auto& member : zorvex::EnumMembers<GameConstants::DayNight>()) {
        TrackPostProcessor::DayNightData entry;
        entry.DayNight = member.value;
        // A set that is not found leaves this entry with nothing to enable, yet the entry is still
        // added with its sky.
        if (engine::Transform* set = sets.transform().Find(std::string(member.name))) entry.ObjectsToEnable.emplace_back(&set->gameObject());
        entry.Skybox = std::make_shared<render::Material>(render::shaders::Unlit, std::string("Sky") + std::string(member.name));
        entry.Skybox->SetMainColor(lighting.of(member.value).sky);
        post.Data.push_back(std::move(entry));
    }
    post.DaySkidMaterial = lighting.of(GameConstants::DayNight::Day).skidMaterial;
    post.SunsetSkidMaterial = lighting.of(GameConstants::DayNight::SunSet).skidMaterial;
    post.NightSkidMaterial = lighting.of(GameConstants::DayNight::Night).skidMaterial;
    post.DayVFXColor = lighting.of(GameConstants::DayNight::Day).mudColor;
    post.SunsetVFXColor = lighting.of(GameConstants::DayNight::SunSet).mudColor;
    post.NightVFXColor = lighting.of(GameConstants::DayNight::Night).mudColor;
    post.TireMarksRenderer = &marks;
    post.TireParticleEmitter = &mud;
}

// Finds the chase camera object by name and reuses a camera already on it, so the object does not
// get a second one; the view values below overwrite what that camera had. A missing object is only
// logged, and the rest of the scene stays built.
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

// The closure owns the function and calls it while the scene is being built, so a time of day
// chosen after this call still counts. An empty function means Day.
TrackSceneStep TrackLookStep(std::function<GameConstants::DayNight()> timeOfDay)
{
    return [timeOfDay = std::move(timeOfDay)](const TrackData& track, TrackSceneObjects&) {
        engine::GameObject& look = engine::GameObject::Create("TrackLook");
        engine::Transform& root = look.transform();
        AddGround(root, track);
        // Surface and infield carry their colours in the mesh and get white paint; the walls below
        // do the reverse, with a white mesh and coloured paint.
        AddMesh(root, "Surface", Surface(track), Paint(Color::white));
        AddMesh(root, "Infield", Infield(track), Paint(Color::white));
        for (const TrackWall& wall : track.walls) {
            meshes::ExtrudeOptions options;
            options.color = Color::white;
            AddMesh(root, wall.name, meshes::Wall(wall.points, wall.height, wall.thickness, options),
                    Paint(wall.kind == "Corner" ? kCornerWall : kConcrete));
        }
        engine::GameObject& sets = AddLightingSets(&root);
        // The result of Find is used without a null test, so AddLightingSets has to have made the
        // Night object first.
        AddLightPoles(root, *sets.transform().Find("Night"), track);
        engine::GameObject* managerObject = engine::GameObject::Find("TrackManager");
        TrackManager* manager = managerObject ? managerObject->GetComponent<TrackManager>() : nullptr;
        AddAdBoards(root, track, manager);
        AddFlag(root, track, manager);
        engine::GameObject::Create("Crowd", &root).AddComponent<CrowdAudioSource>();
        AddPostProcessor(root, sets, timeOfDay ? timeOfDay() : GameConstants::DayNight::Day);

        engine::GameObject::Create("RaceLineDisplay", &root).AddComponent<TavroraceLineRenderer>();
        AddChaseCameraView();
    };
}

// The application is looked up inside the lambda, at build time, so this can be called before an
// ApplicationManager exists.
TrackSceneStep TrackLookStep()
{
    return TrackLookStep([] {
        const ApplicationManager* application = ApplicationManager::Instance();
        return application ? application->CurrentTimeOfDay : GameConstants::DayNight::Day;
    });
}
