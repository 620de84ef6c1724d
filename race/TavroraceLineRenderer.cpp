/*
 * Lays the racing line on the road as a row of small mesh objects and recolours those ahead of the
 * followed car by how near it is to its speed limit there. Start builds the objects, then walks
 * the shared waypoints: AddRaceLine puts a section into a small ring, and drawMesh turns the
 * newest link of the chain into the mesh of one object. The track's shared lists must therefore be
 * published before Start runs. From then on each object's updater works alone, reading the
 * followed car from TavroStatistics.
 */
#include "race/TavroraceLineRenderer.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"

#include <algorithm>
#include <memory>

// ---- TavroraceLineRenderer ----

int TavroraceLineRenderer::Marks() const
{
    // With the defaults, 1024 is cut to the ring's 3 slots. The ring must hold at least one
    // section, since std::clamp needs an upper bound no lower than 1.
    return std::clamp(maxMarks, 1, static_cast<int>(skidmarks.size()));
}

void TavroraceLineRenderer::Start()
{
    TavroWPManager* description = engine::FindObjectOfType<TavroWPManager>();
    if (!description) {
        engine::Log::Warning("No track description in the scene; the racing line is not drawn");
        return;
    }
    const int segments = std::max(0, description->numSegments);
    raceLine.assign(static_cast<std::size_t>(segments), nullptr);
    for (int i = 0; i < Marks(); ++i) skidmarks[static_cast<std::size_t>(i)] = MarkSection{};

    std::shared_ptr<const render::Texture> texture;
    if (auto* own = GetComponent<render::MeshRenderer>(); own && own->material) texture = own->material->mainTexture();

    for (int a = 0; a < segments; ++a) {
        engine::GameObject& segment = engine::GameObject::Create("RaceLine" + std::to_string(a), &transform());
        // Paint and drawMesh write into the material and the mesh, so each object needs its own; a
        // shared one would change the whole line at once.
        auto material = std::make_shared<render::Material>(shade);
        material->SetColor("_Color", engine::Color::cyan);
        material->SetColor("_Emission", engine::Color::cyan);
        material->SetColor("_Spec", engine::Color::black);
        if (texture) material->SetMainTexture(texture);
        // The strip is seen from above only, but its winding follows the direction of travel.
        material->doubleSided = true;
        auto& renderer = segment.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(), material);
        auto& colouring = segment.AddComponent<TavroraceLineRendererUpdate>();
        colouring.myNumber = a;
        colouring.myRenderer = &renderer;
        raceLine[static_cast<std::size_t>(a)] = &segment;
    }

    const TavroWPManager::TransformList& line = TavroWPManager::waypoints;
    const int pairingCount = static_cast<int>(TavroWPManager::currentWaypointRight.size());
    // Without gaps in the list, waypoint i is drawn into object i + 1, and k returns to 1 on
    // reaching the pairing count. With 1000 waypoints and 1000 pairings, waypoint 998 fills object
    // 999, waypoint 999 fills object 1, and k ends at 2.
    int k = 1;
    int last = -1;
    for (const auto& waypoint : line) {
        if (!waypoint) continue;
        last = AddRaceLine(waypoint->position(), waypoint->up(), last);
        drawMesh(k);
        if (++k == pairingCount) k = 1;
    }

    if (!description->AutoClose || line.size() < 3 || !line[2] || last < 0) return;
    engine::Transform& third = *line[2];
    // In the 1000-waypoint case q is 2, so the closing quad from waypoint 999 to waypoint 2
    // replaces what object 2 held.
    const int q = k < pairingCount ? k : 2;
    float slope = 0.0f;
    const auto& rightTable = TavroWPManager::currentWaypointRight;
    const auto& leftTable = TavroWPManager::currentWaypointLeft;
    if (q < static_cast<int>(rightTable.size()) && q < static_cast<int>(leftTable.size())) {
        const int r = rightTable[static_cast<std::size_t>(q)];
        const int l = leftTable[static_cast<std::size_t>(q)];
        const auto& rights = TavroWPManager::waypointsRight;
        const auto& lefts = TavroWPManager::waypointsLeft;
        if (r >= 0 && l >= 0 && r < static_cast<int>(rights.size()) && l < static_cast<int>(lefts.size()) &&
            rights[static_cast<std::size_t>(r)] && lefts[static_cast<std::size_t>(l)]) {
            engine::Transform& right = *rights[static_cast<std::size_t>(r)];
            // The right limit point is turned towards its left partner only to measure the pitch
            // of the line across the road. These transforms are shared, so the rotation is put
            // back.
            const engine::Quaternion kept = right.rotation();
            right.LookAt(lefts[static_cast<std::size_t>(l)]->position());
            slope = right.eulerAngles().x;
            right.SetRotation(kept);
        }
    }
    const engine::Quaternion kept = third.rotation();
    const engine::Vector3 own = third.eulerAngles();
    // The measured pitch becomes the roll of the third waypoint, so that its up vector leans with
    // the road while the last section is added; its own rotation returns straight after.
    third.SetRotation(engine::Quaternion::Euler(own.x, own.y, slope));
    AddRaceLine(third.position(), third.up(), last);
    third.SetRotation(kept);
    drawMesh(q);
}

// Section numbers keep growing while the storage wraps: with 3 slots, section 4 overwrites slot 1.
// The caller passes the returned number back as lastIndex to continue the chain.
int TavroraceLineRenderer::AddRaceLine(engine::Vector3 pos, engine::Vector3 normal, int lastIndex)
{
    const int marks = Marks();
    MarkSection& section = skidmarks[static_cast<std::size_t>(numMarks % marks)];
    section.pos = pos + normal * groundOffset;
    section.normal = normal;
    section.lastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& previous = skidmarks[static_cast<std::size_t>(lastIndex % marks)];
        const engine::Vector3 side = engine::Vector3::Cross(section.pos - previous.pos, normal).normalized();
        section.posl = section.pos + side * (markWidth * 0.5f);
        section.posr = section.pos - side * (markWidth * 0.5f);
        section.tangent = engine::Vector4(side, 1.0f);
        // The first section of a chain has no direction when it is added, so it takes its edges
        // and tangent from the second.
        if (previous.lastIndex == -1) {
            previous.tangent = section.tangent;
            previous.posl = section.posl;
            previous.posr = section.posr;
        }
    }
    updated = true;
    return numMarks++;
}

void TavroraceLineRenderer::drawMesh(int w)
{
    // Nothing is rebuilt unless a section was added since the last call. The flag is cleared even
    // when w names no object.
    if (!updated) return;
    updated = false;
    if (w < 0 || w >= static_cast<int>(raceLine.size()) || !raceLine[static_cast<std::size_t>(w)]) return;
    engine::GameObject& segment = *raceLine[static_cast<std::size_t>(w)];
    auto* renderer = segment.GetComponent<render::MeshRenderer>();
    if (!renderer || !renderer->mesh) return;

    const int marks = Marks();
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Color> colours;
    std::vector<engine::Vector2> uv;
    std::vector<std::uint32_t> triangles;
    const engine::Transform& frame = segment.transform();
    for (int i = 0; i < marks && i < numMarks; ++i) {
        const MarkSection& s = skidmarks[static_cast<std::size_t>(i)];
        // Drops chain starts and links whose predecessor may have been overwritten. With 3 slots
        // and numMarks at 10, a lastIndex of 7 or less is skipped, so only section 9, which
        // follows 8, gives a quad.
        if (s.lastIndex == -1 || s.lastIndex <= numMarks - marks) continue;
        const MarkSection& p = skidmarks[static_cast<std::size_t>(s.lastIndex % marks)];
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const engine::Vector3& corner : {p.posl, p.posr, s.posl, s.posr}) {
            vertices.push_back(frame.InverseTransformPoint(corner));
        }
        normals.insert(normals.end(), {p.normal, p.normal, s.normal, s.normal});
        colours.insert(colours.end(), 4, engine::Color::black);
        uv.insert(uv.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
        triangles.insert(triangles.end(), {first, first + 2, first + 1, first + 2, first + 3, first + 1});
    }
    render::Mesh& mesh = *renderer->mesh;
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetColors(std::move(colours));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
}

// ---- TavroraceLineRendererUpdate ----

engine::Color TavroraceLineRendererUpdate::SpeedColour(float maxSpeed, float carSpeed)
{
    // Green and blue fade over the last 2 units below the limit: with a limit of 50, a speed of 48
    // gives white, 49 gives 0.5 for both, and 50 or more gives full red.
    const float c = engine::Mathf::Clamp((maxSpeed - carSpeed) * 0.5f, 0.0f, 1.0f);
    return {1.0f, c, c, 1.0f};
}

float TavroraceLineRendererUpdate::TimerStart() const
{
    return engine::Time::timeSinceLevelLoad();
}

float TavroraceLineRendererUpdate::getEllapsedTime(float startTime1) const
{
    return engine::Time::timeSinceLevelLoad() - startTime1;
}

void TavroraceLineRendererUpdate::Start()
{
    if (!myRenderer) myRenderer = GetComponent<render::MeshRenderer>();
    startTime = engine::Time::timeSinceLevelLoad();
}

void TavroraceLineRendererUpdate::Paint(engine::Color colour)
{
    lineRendererColor = colour;
    if (!myRenderer || !myRenderer->material) return;
    myRenderer->material->SetColor("_Color", colour);
    myRenderer->material->SetColor("_Emission", colour);
}

void TavroraceLineRendererUpdate::Update()
{
    TavroCarControllerAI* car = TavroStatistics::CurrentCar.get();
    const float now = engine::Time::timeSinceLevelLoad();
    if (now - startTime > nextActionTime) {
        startTime = now;
        if (engine::Time::timeScale() != 0.0f && TavroStatistics::canRace && car) {
            const int s = car->GetCurrentWaypointS();
            // With the car at waypoint 10, objects 11 to 109 are recoloured.
            if (myNumber > s && myNumber < s + WindowAhead) {
                myMaxSpeed = car->GetMaxSpeedEspec(myNumber);
                Paint(SpeedColour(myMaxSpeed, car->GetCarSpeed()));
            }
        }
    }
    // Stands outside the timer, so the waypoint just behind the car turns white without waiting
    // for the next interval.
    if (car && TavroStatistics::canRace && myNumber == car->GetCurrentWaypointS() - 1) Paint(engine::Color::white);
}
