#include "race/TrackScene.h"

#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "platform/physics/PhysicsScene.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroManager.h"
#include "race/TrackFile.h"

bool BuildTrackScene(const std::filesystem::path& trackFile, const std::vector<TrackSceneStep>& steps)
{
    // A race of a seed is the same race whatever ran before it in this process.
    engine::PhysicsScene::Get().StartFreshWorld();
    const TrackFileResult loaded = ReadTrackFile(trackFile);
    if (!loaded) {
        engine::Log::Error("{0}. The track scene stays empty.", loaded.error);
        return false;
    }
    const TrackData& track = *loaded.track;
    // The configuration's own lap gate, 50 m either side of the racing line, reaches across the
    // bullring's infield: a car that cut across it completed a lap. The track file carries the
    // gate this track's width needs, and the grid placer hands it to every car.
    if (TavroLevelLoadVariables* settings = TavroLevelLoadVariables::Instance()) {
        settings->lapCounterWidth = track.lapCounterWidth;
    }
    TrackSceneObjects objects;
    objects.manager = &BuildTrackDescription(track);
    engine::GameObject& grid = engine::GameObject::Create("Grid");
    objects.gridPositions = BuildGridPositions(track, &grid.transform());
    engine::GameObject& ground = engine::GameObject::Create("Track");
    objects.colliders = BuildTrackColliders(track, &ground.transform());
    for (const TrackSceneStep& step : steps) {
        step(track, objects);
    }
    return true;
}

void RegisterTrackScenes(const std::filesystem::path& assetsDir, std::vector<TrackSceneStep> steps)
{
    for (const auto& member : zorvex::EnumMembers<GameConstants::Tracks>()) {
        const std::filesystem::path file = TrackFilePath(assetsDir, member.name);
        engine::SceneManager::RegisterScene(std::string(member.name),
                                            [file, steps](engine::Scene&) { BuildTrackScene(file, steps); });
    }
}
