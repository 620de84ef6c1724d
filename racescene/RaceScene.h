#pragma once

// The race parts of every track scene, added to the track's own objects in the order the race
// needs them woken: the race assistant beside TavroManager (subscribed before any car exists),
// then the track manager (which writes this track's rolling-start cap), the standings, the grid
// placer (which spawns the cars) and last the chase camera.

#include "race/TrackScene.h"

#include <filesystem>

// The track-scene step that adds them.
void AddRaceSceneObjects(const TrackData& track, TrackSceneObjects& objects);

// Registers every track scene with its race parts, and the race car templates the grid placer
// spawns from.
void RegisterRaceScenes(const std::filesystem::path& assetsDir);
