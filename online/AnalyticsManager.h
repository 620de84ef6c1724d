#pragma once

// The one sender of analytics events: hands each to the analytics service and logs the outcome,
// sends the start-up events, and builds the three race events from the race started or ended.

#include "foundation/KVDSingleton.h"

#include <nlohmann/json.hpp>

#include <string_view>

class OnlineServices;

class AnalyticsManager : public KVDSingleton<AnalyticsManager> {
public:
    // The platform's install facts for "AppStartedSource": a build installed by hand.
    static constexpr std::string_view INSTALLER_NAME = "manual";
    static constexpr int INSTALL_MODE = 0; // unknown
    static constexpr std::string_view SYSTEM_LANGUAGE = "English";

    void SetServices(OnlineServices& services) { services_ = &services; }

    // Creation: the language event. Not registered here: Instance() finds the manager.
    void Awake() override;
    // After every component of the boot scene was created: the three start-up events.
    void Start() override;

    void SendCustomEvent(std::string_view eventName, const nlohmann::json& data = nlohmann::json::object());
    void SendRaceAnalytics(bool hasQuitRaceEarly, bool hasCompletedRace);

private:
    OnlineServices* services_ = nullptr;
};
