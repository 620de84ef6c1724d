/*
 * Keeps a review prompt due until the home screen is up. Start compares the running version with
 * the stored one, then launches a polling coroutine; ShowRateApp, called directly or by the poll,
 * raises a pending flag and clears it just before asking the store. SetServices has to come before
 * Start, or the reset of the asked state is skipped.
 */
#include "online/RateAppManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "foundation/TimingHelpers.h"
#include "online/OnlineServices.h"
#include "platform/engine/Log.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

void RateAppManager::SetServices(OnlineServices& services) { review_ = &services.review; }

void RateAppManager::Start()
{
    if (applicationVersion.empty()) applicationVersion = ApplicationManager::APPLICATION_VERSION;
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) {
        std::string& installed = preferences->Prefs.Settings.LatestVersionInstalled;
        // The new version is saved right after the reset, so the next start finds both equal and
        // leaves the asked state alone.
        if (installed != applicationVersion) {
            engine::Log::Warning("New app version. So resetting review state. Last known version: {0}. New version: {1}.", installed,
                                 applicationVersion);
            if (review_) review_->ResetAskedState();
            installed = applicationVersion;
            preferences->SavePlayerPrefChanges();
        }
    }
    _checkToShowToRateAppCoroutine = StartCoroutine(CheckToShowToRateApp());
}

void RateAppManager::OnDestroy() { KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_checkToShowToRateAppCoroutine); }

engine::Routine RateAppManager::CheckToShowToRateApp()
{
    co_await engine::WaitForSeconds(TIME_TO_CHECK_RATE_APP);
    while (true) {
        if (_showRateMessageWhenPossible) ShowRateApp(false);
        co_await engine::WaitForSeconds(TIME_TO_CHECK_RATE_APP);
    }
}

void RateAppManager::ShowRateApp(bool force)
{
    const PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance();
    const int wins = statistics ? static_cast<int>(statistics->GetTotalRacePlacements(true, true, false).w) : 0;
    // With 30 wins the remainder is 0 and the prompt becomes due; with 31 it is 1 and an unforced
    // call ends here.
    if (!force && wins % WINS_PER_PROMPT != 0) return;
    // Set before the screen check, so that a call made on another screen leaves the flag up for
    // the poll.
    _showRateMessageWhenPossible = true;
    const UIManager* screens = UIManager::Instance();
    if (!screens || screens->CurrentUIScreen() != UIManager::UIScreen::HomeScreen) return;
    _showRateMessageWhenPossible = false;
    engine::Log::Warning("Showing review on Android. Wins: {0}", wins);
    if (review_) review_->RequestReview(std::string(REVIEW_TITLE), std::string(REVIEW_MESSAGE));
}
