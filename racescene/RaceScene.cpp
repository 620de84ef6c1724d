/*
 * Builds the race half of a track scene and registers what such scenes are made from.
 * RegisterTrackScenes receives AddRaceSceneObjects as a step; the step creates the race components
 * first and then joins them to one another and to the objects the track supplied.
 */
#include "racescene/RaceScene.h"

#include "platform/render/Camera.h"
#include "platform/render/Resources.h"
#include "race/TavroCarCamera.h"
#include "race/TavroManager.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"
#include "racescene/InGameScreenBuilder.h"
#include "racescene/PackageRaceCars.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "racescene/TrackManager.h"
#include "racescene/visuals/CarModel.h"
#include "racescene/visuals/TimeOfDayLighting.h"
#include "racescene/visuals/TrackLook.h"

void AddRaceSceneObjects(const TrackData&, TrackSceneObjects& objects)
{
    // The track must already have supplied its manager: this step extends it and does not create
    // one.
    TavroManager& manager = *objects.manager;
    manager.gameObject().AddComponent<TavroManagerKVDAssistant>();

    auto& track = engine::GameObject::Create("TrackManager").AddComponent<TrackManager>();
    auto& standings = engine::GameObject::Create("TavroStatistics").AddComponent<TavroStatistics>();
    auto& placer = engine::GameObject::Create("TavroPlaceCars").AddComponent<TavroPlaceCars>();
    engine::GameObject& cameraObject = engine::GameObject::Create("TavroCarCamera");
    cameraObject.AddComponent<render::Camera>();
    auto& camera = cameraObject.AddComponent<TavroCarCamera>();

    // Linked only once all the components exist, because the references run both ways: the manager
    // and the standings point at each other.
    manager.stadistics = &standings;
    standings.manager = &manager;
    standings.carCameraScript = &camera;

    track.TavroManagerInstance = &manager;
    track.TavroCarCameraInstance = &camera;
    track.TavroStatisticsInstance = &standings;
    // TrackManager sets the friction of these two wall materials in Start, by track and race type.
    track.OutsideCornerWall = objects.colliders.cornerWallMaterial;
    track.OutsideFullTrackWall = objects.colliders.fullTrackWallMaterial;

    placer.GridPositions = objects.gridPositions;
    placer.TavroManagerRef = &manager;
    placer.TavroWPManagerRef = manager.waypointsManager;
    placer.TavroStatisticsRef = &standings;
}

void RegisterRaceScenes(const std::filesystem::path& assetsDir)
{
    render::Resources::SetRoot(assetsDir / "textures");
    TimeOfDayLighting::SetFile(assetsDir / "lighting" / "TimeOfDay.json");
    RegisterRaceScreenTemplates();
    RegisterRaceCarTemplates();
    RegisterTrackScenes(assetsDir, {AddRaceSceneObjects, TrackLookStep()});
    RegisterCarModelTemplates();
    RegisterPackageRaceCars();
}
