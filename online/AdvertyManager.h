#pragma once

// The game's side of the advertising service that is handed the race camera: initialised with
// the build's key and the player's age segment and gender when its component starts (its object
// is switched on by the backend's ad-network choice), then given each race's camera by the
// track scene. InitializeAdvertySDK initialises the same service early, with nothing told.

#include "foundation/DeviceServices.h"
#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "platform/services/TracksideAdvertising.h"

#include <string>

class OnlineServices;

class AdvertyManager : public KVDSingleton<AdvertyManager>, public RaceAdvertisingCamera {
public:
    engine::Ref<render::Camera> ActiveCamera;

    void SetServices(OnlineServices& services);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetCamera(render::Camera& camera) override;

    // The service's user data for a stored age and gender.
    static services::CameraAdUserData UserData(int age, GameConstants::Gender gender);

private:
    services::CameraAdvertising* service_ = nullptr;
    std::string androidKey_;
    engine::Event<>::ListenerId activatedListener_ = 0;
    engine::Event<const std::string&>::ListenerId failedListener_ = 0;
};

class InitializeAdvertySDK : public engine::MonoBehaviour {
public:
    void SetServices(OnlineServices& services);
    void Start() override;

private:
    services::CameraAdvertising* service_ = nullptr;
};
