/*
 * Passes the player's age segment, gender and the race camera to the camera advertising service
 * and logs whether it activates. SetServices has to come first: without a service, starting,
 * enabling and disabling do nothing, while a camera is still recorded and logged. Enabling stores
 * two listener ids, which disabling uses to take the same handlers off again. InitializeAdvertySDK
 * makes its own Init call on that service with default user data.
 */
#include "online/AdvertyManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "online/OnlineServices.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"

services::CameraAdUserData AdvertyManager::UserData(int age, GameConstants::Gender gender)
{
    services::CameraAdUserData user;
    // Tested from the lowest bound up: 0 or less is Unspecified, 17 is Teen and 18 is Adult.
    user.AgeSegment = age <= 0 ? services::AdAgeSegment::Unspecified
                      : age < 18 ? services::AdAgeSegment::Teen
                                 : services::AdAgeSegment::Adult;
    user.Gender = gender == GameConstants::Gender::Male     ? services::AdGender::Male
                  : gender == GameConstants::Gender::Female ? services::AdGender::Female
                                                            : services::AdGender::Unspecified;
    return user;
}

void AdvertyManager::SetServices(OnlineServices& services)
{
    service_ = &services.cameraAds;
    androidKey_ = services.settings.advertyKey;
    // Given its service after it was switched on: the handlers go on now.
    if (isActiveAndEnabled()) OnEnable();
}

void AdvertyManager::Start()
{
    if (!service_) return;
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    // With no preferences manager, default settings stand in, so Init still gets a user.
    const PlayerPreferences::SettingsData settings = preferences ? preferences->Prefs.Settings : PlayerPreferences::SettingsData{};
    service_->SetLogging(false);
    service_->Init(androidKey_, services::CameraAdvertising::Mode::Mobile, false, UserData(settings.PlayerAge, settings.PlayerGender));
    engine::Log::Message("Adverty: starting with the live Android key.");
}

void AdvertyManager::OnEnable()
{
    if (!service_) return;
    activatedListener_ = service_->Activated().Add([] { engine::Log::Message("Adverty: advertising activated."); });
    failedListener_ = service_->ActivationFailed().Add(
        [](const std::string& reason) { engine::Log::Error("Adverty: advertising activation failed: {0}", reason); });
}

void AdvertyManager::OnDisable()
{
    if (!service_) return;
    service_->Activated().Remove(activatedListener_);
    service_->ActivationFailed().Remove(failedListener_);
}

void AdvertyManager::SetCamera(render::Camera& camera)
{
    // Kept before the service check, so ActiveCamera is set even when there is no service to tell.
    ActiveCamera = &camera;
    if (service_) service_->SetMainCamera(camera);
    engine::Log::Message("Adverty: camera set to {0}", camera.gameObject().name);
}

void InitializeAdvertySDK::SetServices(OnlineServices& services) { service_ = &services.cameraAds; }

void InitializeAdvertySDK::Start()
{
    if (service_) service_->Init(services::CameraAdUserData{});
}
