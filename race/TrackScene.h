#pragma once

// The track scenes: one per track, named as the track, built from assets/tracks/<Track>.json.
// A scene holds the race manager with its track description and lines, the grid transforms,
// the surface with its infield and run-off and the solid outer walls as colliders; the parts of the race that live in a track
// scene (grid placer, standings, chase camera, track manager, race assistant) add their
// objects through the steps handed to RegisterTrackScenes.

#include "race/TrackData.h"
#include "race/TrackObjects.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

struct TrackSceneObjects {
    engine::Ref<TavroManager> manager;
    // The grid root followed by slot k at element k + 1.
    std::vector<engine::Ref<engine::Transform>> gridPositions;
    TrackColliders colliders;
};

using TrackSceneStep = std::function<void(const TrackData& track, TrackSceneObjects& objects)>;

// Builds the track's objects into the scene being built. A missing, truncated or inconsistent
// track file is logged with the file and field at fault and leaves the scene empty (no
// TavroManager), which the race set-up treats as a failed load.
bool BuildTrackScene(const std::filesystem::path& trackFile, const std::vector<TrackSceneStep>& steps = {});

// Registers the scene of every GameConstants::Tracks member.
void RegisterTrackScenes(const std::filesystem::path& assetsDir, std::vector<TrackSceneStep> steps = {});
