#pragma once

// The store-review prompt after races: when the player's wins are a multiple of 15 the prompt
// becomes due, and it shows once the home screen is up (checked every 5 s). A new application
// version resets whether the player was already asked, once, at its first start.

#include "foundation/DeviceServices.h"
#include "foundation/KVDSingleton.h"

#include <optional>
#include <string_view>

class OnlineServices;
namespace services {
class StoreReview;
}

class RateAppManager : public KVDSingleton<RateAppManager>, public StoreRatingPrompt {
public:
    static constexpr float TIME_TO_CHECK_RATE_APP = 5.0f;
    static constexpr std::string_view REVIEW_TITLE = "Enjoying the game?";
    static constexpr std::string_view REVIEW_MESSAGE =
        "A 5-Star rating helps support us as well as future updates to the game. Thank you!";
    static constexpr int WINS_PER_PROMPT = 15;

    // Before the manager starts: the store's review prompt.
    void SetServices(OnlineServices& services);
    // The application's version (the shipped one unless a test says otherwise).
    std::string applicationVersion;

    void Start() override;
    void OnDestroy() override;
    void ShowRateApp(bool force) override;

    bool IsPromptPending() const { return _showRateMessageWhenPossible; }

private:
    engine::Routine CheckToShowToRateApp();

    services::StoreReview* review_ = nullptr;
    bool _showRateMessageWhenPossible = false;
    std::optional<engine::Coroutine> _checkToShowToRateAppCoroutine;
};
