#pragma once

// The services the online managers reach, made once per run by the entry point: the web client,
// the backend client, the reachability verifier, the device's credential store, the social login,
// the analytics file, the local notifications, the store-review prompt and the advertising
// service that takes the race camera. The managers of the boot scene are handed this object; it outlives them.

#include "foundation/BalanceTableBackend.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/Protocol.h"
#include "platform/net/RelayClient.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Reachability.h"
#include "platform/services/SocialLogin.h"
#include "platform/services/StoreReview.h"
#include "platform/services/TracksideAdvertising.h"
#include "platform/storage/CredentialStore.h"
#include "platform/web/WebClient.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

struct OnlineSettings {
    std::string backendUrl;   // the service's address (embedded or remote)
    // The log service's whole address; empty: the backend's own (its log-submission path).
    std::string logServiceUrl;
    bool offline = false;     // no reachability, so no login: the offline paths run
    std::string titleId = "ZV2";
    // The multiplayer service's application id the token is asked for.
    std::string multiplayerAppId{net::DEFAULT_APP_ID};
    // The relay of online races (port 0: none, so the game does not connect).
    net::RelayClient::Settings relay;
    std::string socialFirstName = "Racer";
    bool socialDialogCancels = false;
    // The build's keys of the three advertising services (empty: they stay uninitialised).
    std::string bidstackKey;
    std::string advertyKey;
    std::string anzuKey;
};

class OnlineServices {
public:
    OnlineServices(OnlineSettings settings, const std::filesystem::path& dataFolder);
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    const OnlineSettings settings;
    web::WebClient web;
    backend::BackendClient client;
    storage::CredentialStore credentials;
    services::AnalyticsService analytics;
    std::unique_ptr<services::SocialLoginSdk> social;
    services::Reachability reachability;
    services::LocalNotifications notifications;
    services::StoreReview review;
    services::CameraAdvertising cameraAds;

    // The balance tables' refresh through this backend.
    std::shared_ptr<BalanceTableBackend> BalanceTables();
};

struct BootSceneParts;

// Adds the online managers (backend account, login, social login, leaderboards, analytics,
// advertising, notifications, review prompt) under the boot scene's managers object and wires
// the shell's and the foundation's seams to them.
void AddOnlineManagers(engine::GameObject& managers, OnlineServices& services);

namespace online {
// Adds the managers and wires the boot scene's seams (reachability, advertising choice,
// analytics, the statistics' backend copy, the balance tables' refresh) to the services.
void LinkBootScene(BootSceneParts& parts, OnlineServices& services);
} // namespace online
