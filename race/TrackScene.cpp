#include "race/TrackScene.h"

#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "race/TavroManager.h"
#include "race/TrackFile.h"

bool BuildTrackScene(const std::filesystem::path& trackFile, const std::vector<TrackSceneStep>& steps)
{
    const TrackFileResult loaded = ReadTrackFile(trackFile);
    if (!loaded) {
        engine::Log::Error("{0}. The track scene stays empty.", loaded.error);
        return false;
    }
    const TrackData& track = *loaded.track;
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
