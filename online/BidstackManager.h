#pragma once

// The game's side of the per-race advertising service of the trackside boards: started after
// every backend login with what the player told the game (ids, gender, birth year), it brackets
// each race with an advertising period carrying the race's settings.

#include "foundation/DeviceServices.h"
#include "foundation/KVDSingleton.h"
#include "platform/services/TracksideAdvertising.h"

#include <map>
#include <optional>
#include <string>

class OnlineServices;

class BidstackManager : public KVDSingleton<BidstackManager>,
                        public services::SessionAdListener,
                        public RaceAdvertisingPeriod {
public:
    static constexpr float INITIALISATION_CHECK_SECONDS = 0.25f;
    static constexpr std::string_view LANGUAGE = "en-US";

    // The service's manager on the same object; switched on at initialisation.
    engine::Ref<services::SessionAdManager> BidstackAdManagerRef;

    // The build's authorisation key for this platform (from the services' settings).
    void SetServices(const OnlineServices& services);

    void Awake() override;
    void OnDestroy() override;

    void InitBidstack();
    bool HasAdsToServe() const override { return _hasAdsToServe; }
    void SetHasAdsToServe(bool value) { _hasAdsToServe = value; }
    void SetStartSession() override;
    void SetEndSession() override;
    const std::map<std::string, std::string>& CustomData() const { return _customData; }

    void OnFetchedCreatives(const std::vector<services::AdCreative>& creatives) override;
    void OnFetchCreativesFailed() override;
    void OnSessionStarted(const std::vector<services::AdCreative>& creatives) override;
    void OnSessionStartFailed() override;
    void OnSessionEnded() override;

private:
    engine::Routine WaitForInitialisation();

    std::string androidKey_;
    std::map<std::string, std::string> _customData;
    bool _hasAdsToServe = false;
    std::optional<engine::Coroutine> initialisation_;
};
