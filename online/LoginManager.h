#pragma once

// Starts the backend login by the login kind stored in the preferences: once at start-up when the
// connection is verified, and again each time the reachability verifier reports a verified
// connection (also after a login already succeeded).

#include "foundation/KVDSingleton.h"
#include "online/PlayFabManager.h"
#include "platform/services/Reachability.h"

#include <optional>

class OnlineServices;

class LoginManager : public KVDSingleton<LoginManager> {
public:
    // The login info request of the last login attempt (statistics in the reply).
    std::optional<PlayFabManager::LoginInfoRequest> CachedPlayerCombinedInfoRequest;

    void SetServices(OnlineServices& services) { services_ = &services; }

    void Start() override;
    void OnDestroy() override;

    void LoginWithPreferedMethod();
    void OnIRVStatusChange(services::ReachabilityStatus newStatus);

private:
    OnlineServices* services_ = nullptr;
    engine::Event<services::ReachabilityStatus>::ListenerId reachabilityListener_ = 0;
};
