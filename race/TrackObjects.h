#pragma once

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
    engine::Ref<engine::MeshCollider> surface;
    std::vector<engine::Ref<engine::MeshCollider>> fullTrackWalls;
    std::vector<engine::Ref<engine::MeshCollider>> cornerWalls;
    // One material per wall kind, so the track can set each friction for the race mode.
    engine::PhysicMaterialRef fullTrackWallMaterial;
    engine::PhysicMaterialRef cornerWallMaterial;
    engine::PhysicMaterialRef surfaceMaterial;
};

// The banked surface between the limits (with a verge on each side) as one triangle mesh, and
// each outer wall piece as a mesh of its own.
TrackColliders BuildTrackColliders(const TrackData& track, engine::Transform* parent);
