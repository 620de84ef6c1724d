#include "race/TrackObjects.h"

#include "race/TavroManager.h"
#include "race/TavroMarkers.h"
#include "race/TavroWPManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace {

TavroWPManager::TransformList BuildLine(const std::vector<TrackWaypoint>& points, const char* name,
                                        engine::Transform& parent, bool racingLine)
{
    engine::GameObject& line = engine::GameObject::Create(name, &parent);
    TavroWPManager::TransformList list;
    for (std::size_t i = 0; i < points.size(); ++i) {
        engine::GameObject& point = engine::GameObject::Create(fmt::format("{0} {1}", name, i), &line.transform());
        point.transform().SetPositionAndRotation(points[i].position, points[i].rotation);
        if (racingLine) {
            point.tag = points[i].tag;
            auto& limits = point.AddComponent<TavroSpeedLimits>();
            limits.myWP = static_cast<int>(i);
            limits.totalWP = static_cast<int>(points.size());
            limits.hillRadius = points[i].hillRadius;
        }
        list.emplace_back(&point.transform());
    }
    return list;
}

// The horizontal direction to the right of travel (outward: the walls run with the lap).
engine::Vector3 Outward(const engine::Vector3& along)
{
    return engine::Vector3(along.z, 0.0f, -along.x).normalized();
}

// One box per hop of the wall's foot line, its inner face on the foot line, each box a little
// longer than its hop so that the boxes of a curve overlap and leave no seam to catch on.
void AddWallBoxes(const TrackWall& wall, engine::Transform& parent, const engine::PhysicMaterialRef& material,
                  std::vector<engine::Ref<engine::BoxCollider>>& out)
{
    const float thickness = std::max(wall.thickness, kWallCollisionThickness);
    const float height = std::max(wall.height, kWallCollisionHeight) + kWallFootDepth;
    for (std::size_t i = 0; i + 1 < wall.points.size(); ++i) {
        const engine::Vector3 a = wall.points[i];
        const engine::Vector3 b = wall.points[i + 1];
        const engine::Vector3 along = b - a;
        const float length = along.magnitude();
        if (length < 1e-3f) {
            continue;
        }
        const engine::Vector3 flat(along.x, 0.0f, along.z);
        const engine::Vector3 centre = (a + b) * 0.5f + Outward(along) * (thickness * 0.5f) +
                                       engine::Vector3(0.0f, height * 0.5f - kWallFootDepth, 0.0f);
        engine::GameObject& segment = engine::GameObject::Create(fmt::format("{0} {1}", wall.name, i), &parent);
        segment.transform().SetPositionAndRotation(centre, engine::Quaternion::LookRotation(flat, engine::Vector3::up));
        auto& box = segment.AddComponent<engine::BoxCollider>();
        box.SetSize(engine::Vector3(thickness, height, length + thickness * 0.5f));
        box.SetSharedMaterial(material);
        out.emplace_back(&box);
    }
}

// Consecutive closed rings of `across` points each, from vertex `first` on, joined by bands of quads.
void JoinRings(int first, int across, int rings, std::vector<int>& triangles)
{
    for (int r = 0; r + 1 < rings; ++r) {
        for (int i = 0; i < across; ++i) {
            const int a = first + r * across + i;
            const int b = first + r * across + (i + 1) % across;
            triangles.insert(triangles.end(), {a, b, b + across, a, b + across, a + across});
        }
    }
}

// The area inside a closed ring of points, which must be convex seen from its centre: the fan
// from the centre, cut into bands of rings shrunk towards it. The bands lie in the fan's own
// planes, but their triangles are small, so a wheel's ray or a car's box near the edge meets a
// few of them rather than the long spokes of the whole fan.
void FanMesh(const std::vector<engine::Vector3>& ring, std::vector<engine::Vector3>& vertices, std::vector<int>& triangles)
{
    engine::Vector3 centre;
    for (const engine::Vector3& p : ring) {
        centre = centre + p;
    }
    centre = centre * (1.0f / static_cast<float>(ring.size()));
    // The infield sits a little below the inner verge, so the verge's edge is never a step up.
    float lowest = centre.y;
    for (const engine::Vector3& p : ring) {
        lowest = std::min(lowest, p.y);
    }
    centre.y = lowest;
    constexpr std::array kShrink{1.0f, 0.94f, 0.85f, 0.7f, 0.5f, 0.25f};
    vertices.clear();
    for (const float s : kShrink) {
        for (const engine::Vector3& p : ring) {
            vertices.push_back(centre + (p - centre) * s);
        }
    }
    const int n = static_cast<int>(ring.size());
    const int rings = static_cast<int>(kShrink.size());
    JoinRings(0, n, rings, triangles);
    const int middle = static_cast<int>(vertices.size());
    vertices.push_back(centre);
    const int inner = (rings - 1) * n;
    for (int i = 0; i < n; ++i) {
        triangles.insert(triangles.end(), {middle, inner + i, inner + (i + 1) % n});
    }
}

engine::Ref<engine::MeshCollider> AddMesh(const char* name, engine::Transform* parent, const std::vector<engine::Vector3>& vertices,
                                          std::vector<int> triangles, const engine::PhysicMaterialRef& material)
{
    engine::GameObject& object = engine::GameObject::Create(name, parent);
    auto& collider = object.AddComponent<engine::MeshCollider>();
    collider.SetMesh(vertices, std::move(triangles));
    collider.SetSharedMaterial(material);
    return &collider;
}

} // namespace

TavroManager& BuildTrackDescription(const TrackData& track, engine::Transform* parent)
{
    engine::GameObject& root = engine::GameObject::Create("TavroManager", parent);
    auto& manager = root.AddComponent<TavroManager>();
    engine::GameObject& holder = engine::GameObject::Create("TavroWPManager", &root.transform());
    auto& description = holder.AddComponent<TavroWPManager>();
    manager.waypointsManager = &description;

    description.manager = &manager;
    description.AutoClose = track.AutoClose;
    description.pitsActive = track.pitsActive;
    description.numSegments = track.numSegments;
    description.dataNotProcessed = track.dataNotProcessed;
    description.SegmentDistanceFromStart1 = track.SegmentDistanceFromStart1;
    description.radius1 = track.radius1;
    description.radiusHill1 = track.radiusHill1;
    description.radiusPit1 = track.radiusPit1;
    description.bankedAngle1 = track.bankedAngle1;
    description.currentWaypointLeft1 = track.currentWaypointLeft1;
    description.currentWaypointRight1 = track.currentWaypointRight1;
    description.pitEntrance1 = track.pits.pitEntrance1;
    description.pitExit1 = track.pits.pitExit1;
    description.numsegmentsPit1 = track.pits.numsegmentsPit1;
    description.pitoffset1 = track.pits.pitoffset1;
    description.pitMaxSpeed1 = track.pits.pitMaxSpeed1;
    description.pitStopSector1 = track.pits.pitStopSector1;
    description.initalPitNumber_ = track.pits.initalPitNumber_;
    description.finalPitNumber_ = track.pits.finalPitNumber_;

    engine::Transform& lines = root.transform();
    description.waypointsSerialized = BuildLine(track.racingLine, kRacingLineName, lines, true);
    description.waypointsRightSerialized = BuildLine(track.trackLimitRight, kTrackLimitRightName, lines, false);
    description.waypointsLeftSerialized = BuildLine(track.trackLimitLeft, kTrackLimitLeftName, lines, false);
    description.waypointsPitsSerialized = BuildLine(track.pitLine, kPitLineName, lines, false);
    description.racingLine = lines.Find(kRacingLineName)->gameObject();
    description.trackLimitRight = lines.Find(kTrackLimitRightName)->gameObject();
    description.trackLimitLeft = lines.Find(kTrackLimitLeftName)->gameObject();
    description.pitLine = lines.Find(kPitLineName)->gameObject();
    description.waypointContainer = description.racingLine;
    description.waypointPitsContainer = description.pitLine;
    description.trackRightContainer = description.trackLimitRight;
    description.trackLeftContainer = description.trackLimitLeft;
    return manager;
}

std::vector<engine::Ref<engine::Transform>> BuildGridPositions(const TrackData& track, engine::Transform* parent)
{
    engine::GameObject& root = engine::GameObject::Create("GridPositions", parent);
    root.transform().SetPositionAndRotation(track.gridRoot.position, track.gridRoot.rotation);
    std::vector<engine::Ref<engine::Transform>> grid{&root.transform()};
    for (std::size_t k = 0; k < track.gridSlots.size(); ++k) {
        engine::GameObject& slot = engine::GameObject::Create(fmt::format("GridPosition {0}", k), &root.transform());
        slot.transform().SetPositionAndRotation(track.gridSlots[k].position, track.gridSlots[k].rotation);
        grid.emplace_back(&slot.transform());
    }
    return grid;
}

TrackColliders BuildTrackColliders(const TrackData& track, engine::Transform* parent)
{
    TrackColliders colliders;
    colliders.surfaceMaterial = std::make_shared<engine::PhysicMaterial>("TrackSurface", 1.0f);
    colliders.fullTrackWallMaterial = std::make_shared<engine::PhysicMaterial>("Outside_FullTrackWall", 0.1f);
    colliders.cornerWallMaterial = std::make_shared<engine::PhysicMaterial>("Outside_CornerWall", 0.1f);

    // Surface: one row of points across the track per racing-line waypoint, from the left verge
    // over both limits to the right verge, closed into a loop. Half-way points between the line
    // and each limit keep the triangles close to the surface where the banking changes.
    const std::size_t count = std::min({track.racingLine.size(), track.trackLimitLeft.size(), track.trackLimitRight.size()});
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vector3 left = track.trackLimitLeft[i].position;
        const engine::Vector3 centre = track.racingLine[i].position;
        const engine::Vector3 right = track.trackLimitRight[i].position;
        const engine::Vector3 slope = (right - left).normalized();
        vertices.insert(vertices.end(), {left - slope * kTrackVergeWidth, left, (left + centre) * 0.5f, centre,
                                         (centre + right) * 0.5f, right, right + slope * kTrackVergeWidth});
    }
    constexpr int across = 7;
    for (std::size_t i = 0; i < count && count > 1; ++i) {
        const int a = static_cast<int>(i) * across;
        const int b = static_cast<int>((i + 1) % count) * across;
        for (int k = 0; k + 1 < across; ++k) {
            triangles.insert(triangles.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        }
    }
    // Infield: everything inside the inner verge, so a car that cuts the corner lands on dirt.
    // Run-off: a flat ring outside the outer verge, under and beyond the walls, cut into rings
    // for the same reason as the infield. Both join the surface in one mesh: every wheel's ray
    // then walks one tree instead of three.
    constexpr std::array kApronRings{0.0f, 0.05f, 0.15f, 0.35f, 0.65f, 1.0f};
    std::vector<engine::Vector3> innerEdge;
    std::vector<engine::Vector3> apronVertices(count * kApronRings.size());
    for (std::size_t i = 0; i < count; ++i) {
        innerEdge.push_back(vertices[i * across]);
        const engine::Vector3 outerEdge = vertices[i * across + across - 1];
        const engine::Vector3 along = track.racingLine[(i + 1) % count].position - track.racingLine[i].position;
        for (std::size_t r = 0; r < kApronRings.size(); ++r) {
            apronVertices[r * count + i] = outerEdge + Outward(along) * (kTrackApronWidth * kApronRings[r]);
        }
    }
    if (count > 2) {
        const int apronFirst = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), apronVertices.begin(), apronVertices.end());
        JoinRings(apronFirst, static_cast<int>(count), static_cast<int>(kApronRings.size()), triangles);
        std::vector<engine::Vector3> infieldVertices;
        std::vector<int> infieldTriangles;
        FanMesh(innerEdge, infieldVertices, infieldTriangles);
        const int infieldFirst = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), infieldVertices.begin(), infieldVertices.end());
        for (const int index : infieldTriangles) {
            triangles.push_back(infieldFirst + index);
        }
    }
    colliders.surface = AddMesh("TrackSurface", parent, vertices, std::move(triangles), colliders.surfaceMaterial);

    engine::GameObject& walls = engine::GameObject::Create("OutsideWalls", parent);
    for (const TrackWall& wall : track.walls) {
        engine::GameObject& piece = engine::GameObject::Create(wall.name, &walls.transform());
        const bool corner = wall.kind == "Corner";
        AddWallBoxes(wall, piece.transform(), corner ? colliders.cornerWallMaterial : colliders.fullTrackWallMaterial,
                     corner ? colliders.cornerWalls : colliders.fullTrackWalls);
    }
    return colliders;
}
