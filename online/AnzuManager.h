#pragma once

// The game's side of the advertising service told the player's age and gender as metrics: its
// component gets the build's application key when the manager is created (its object is
// switched on by the backend's ad-network choice), the metrics 5 s later and again when the
// first-time flow reaches its name step.

#include "foundation/KVDSingleton.h"
#include "platform/services/TracksideAdvertising.h"

#include <string>

class OnlineServices;

class AnzuManager : public KVDSingleton<AnzuManager> {
public:
    static constexpr float AGE_AND_GENDER_DELAY = 5.0f;
    static constexpr double SECONDS_PER_YEAR = 31536000.0;

    engine::Ref<services::MetricAdComponent> _anzuUnityRef;

    // Before the object is switched on: the key its creation hands the service.
    void SetServices(const OnlineServices& services);

    void Awake() override;
    void UpdateAgeAndGender();

private:
    std::string androidKey_;
};
