#pragma once

// Collision size of the outer walls: what a tumbling car cannot pass, whatever the track file
// says of the visible wall (a catch fence stands on it), reaching below the surface so nothing
// slips under the foot on a banked edge.
inline constexpr float kWallCollisionHeight = 4.0f;
inline constexpr float kWallCollisionThickness = 2.0f;
inline constexpr float kWallFootDepth = 1.5f;
// Widths of the ground beyond each limit: the verge (part of the racing surface) and the
// run-off outside it.
inline constexpr float kTrackVergeWidth = 6.0f;
inline constexpr float kTrackApronWidth = 40.0f;

// Turns a loaded track file into the objects of a track scene: the race manager with its
// track description and line objects, the grid transforms, and the track surface and outer
// walls as colliders. Call inside a scene or template builder, where objects are not yet
// woken, so every stored field is in place when TavroWPManager publishes the track.

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "race/TrackData.h"

#include <vector>

class TavroManager;

// The object "TavroManager" with, as its children, the object carrying TavroWPManager and the
// line objects "RacingLine", "trackLimitRight", "trackLimitLeft" and "PitLine_Track".
TavroManager& BuildTrackDescription(const TrackData& track, engine::Transform* parent = nullptr);

// The grid root (element 0) followed by slot k at element k + 1, as the grid placer keeps them.
std::vector<engine::Ref<engine::Transform>> BuildGridPositions(const TrackData& track, engine::Transform* parent);

struct TrackColliders {
    // The banked surface with its verges, the flat infield inside the inner verge and the
    // run-off ring beyond the outer verge, as one mesh.
    engine::Ref<engine::MeshCollider> surface;
    // One solid box per segment of each outer wall piece.
    std::vector<engine::Ref<engine::BoxCollider>> fullTrackWalls;
    std::vector<engine::Ref<engine::BoxCollider>> cornerWalls;
    // One material per wall kind, so the track can set each friction for the race mode.
    engine::PhysicMaterialRef fullTrackWallMaterial;
    engine::PhysicMaterialRef cornerWallMaterial;
    engine::PhysicMaterialRef surfaceMaterial;
};

// The banked surface between the limits (with a verge on each side), the infield and the run-off
// beyond the verges as one triangle mesh, and each outer wall piece as
// solid boxes, tall and thick enough that a tumbling car neither rolls over nor passes through.
// A car can leave the surface only by flying over a wall far higher than it can jump.
TrackColliders BuildTrackColliders(const TrackData& track, engine::Transform* parent);
