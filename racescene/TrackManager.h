#pragma once

// The track scene's own singleton: references to the race engine's manager, chase camera and
// standings for everyone else, the per-track rolling-start speed, the outer walls' friction and
// the start-finish flag. It also answers the game constants' question of how many cars a loaded
// track's standings hold.

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "foundation/TrackSceneStandings.h"
#include "platform/physics/PhysicMaterial.h"

#include <memory>

namespace render {
class Material;
class Texture;
} // namespace render

class TavroCarCamera;
class TavroManager;
class TavroStatistics;

class TrackManager : public KVDSingleton<TrackManager>, public TrackSceneStandings {
public:
    engine::Ref<engine::GameObject> AnzuPrefab;
    engine::Ref<engine::GameObject> AdvertyPrefab;
    engine::Ref<engine::GameObject> BidstackPrefab;
    engine::Ref<TavroManager> TavroManagerInstance;
    engine::Ref<TavroCarCamera> TavroCarCameraInstance;
    engine::Ref<TavroStatistics> TavroStatisticsInstance;
    std::shared_ptr<render::Material> FlagMaterial;
    std::shared_ptr<const render::Texture> GreenFlagTexture;
    std::shared_ptr<const render::Texture> WhiteFlagTexture;
    std::shared_ptr<const render::Texture> ChequredFlagTexture;
    engine::PhysicMaterialRef OutsideCornerWall;
    engine::PhysicMaterialRef OutsideFullTrackWall;

    // Moves the third advertising service's boards to the hidden layer (blocked) or back.
    void BlockAds(bool areAdsBlocked);
    // White flag 5 s after the leader completes lap N - 2, chequered 5 s after N - 1.
    void UpdateFlagStatus(int racePosition, int currentLap);
    // The trackside boards of the three advertising services by the backend's choice.
    void SetAdvertNetwork(GameConstants::AdNetwork adNetwork);
    void SetAlternatingAnzu();
    void SetAlternatingAdverty();
    void EnableBidstack();

    int StandingsCarCount() const override;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    void ShowFlag(const std::shared_ptr<const render::Texture>& flag);
};
