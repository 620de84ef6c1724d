#include "race/TrackObjects.h"

#include "race/TavroManager.h"
#include "race/TavroMarkers.h"
#include "race/TavroWPManager.h"

#include <fmt/format.h>

namespace {

// Extra ground beyond each limit, so a car that slides wide still has a surface under it.
constexpr float kVergeWidth = 6.0f;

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

// A wall piece: a box-section band along its foot, outward of the track.
void WallMesh(const TrackWall& wall, std::vector<engine::Vector3>& vertices, std::vector<int>& triangles)
{
    const std::size_t n = wall.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vector3 along = wall.points[std::min(i + 1, n - 1)] - wall.points[i == 0 ? 0 : i - 1];
        // Outward is to the right of the direction of travel (the walls run with the lap).
        const engine::Vector3 out = engine::Vector3(along.z, 0.0f, -along.x).normalized() * wall.thickness;
        const engine::Vector3 up(0.0f, wall.height, 0.0f);
        const engine::Vector3 base = wall.points[i];
        vertices.insert(vertices.end(), {base, base + up, base + out + up, base + out});
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const int a = static_cast<int>(4 * i);
        const int b = a + 4;
        for (int side = 0; side < 3; ++side) { // inner face, top, outer face
            triangles.insert(triangles.end(), {a + side, b + side, b + side + 1, a + side, b + side + 1, a + side + 1});
        }
    }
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
        vertices.insert(vertices.end(), {left - slope * kVergeWidth, left, (left + centre) * 0.5f, centre,
                                         (centre + right) * 0.5f, right, right + slope * kVergeWidth});
    }
    constexpr int across = 7;
    for (std::size_t i = 0; i < count && count > 1; ++i) {
        const int a = static_cast<int>(i) * across;
        const int b = static_cast<int>((i + 1) % count) * across;
        for (int k = 0; k + 1 < across; ++k) {
            triangles.insert(triangles.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        }
    }
    engine::GameObject& surface = engine::GameObject::Create("TrackSurface", parent);
    auto& surfaceCollider = surface.AddComponent<engine::MeshCollider>();
    surfaceCollider.SetMesh(vertices, std::move(triangles));
    surfaceCollider.SetSharedMaterial(colliders.surfaceMaterial);
    colliders.surface = &surfaceCollider;

    engine::GameObject& walls = engine::GameObject::Create("OutsideWalls", parent);
    for (const TrackWall& wall : track.walls) {
        std::vector<engine::Vector3> wallVertices;
        std::vector<int> wallTriangles;
        WallMesh(wall, wallVertices, wallTriangles);
        engine::GameObject& piece = engine::GameObject::Create(wall.name, &walls.transform());
        auto& collider = piece.AddComponent<engine::MeshCollider>();
        collider.SetMesh(wallVertices, std::move(wallTriangles));
        const bool corner = wall.kind == "Corner";
        collider.SetSharedMaterial(corner ? colliders.cornerWallMaterial : colliders.fullTrackWallMaterial);
        (corner ? colliders.cornerWalls : colliders.fullTrackWalls).emplace_back(&collider);
    }
    return colliders;
}
