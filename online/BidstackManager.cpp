/*
 * Runs the session-based advertising service from login to the end of a race. InitBidstack
 * switches the service on and starts a coroutine that waits until it is initialised, then sets the
 * user, registers this object as listener and fetches creatives. SetStartSession and SetEndSession
 * bracket a race and share _customData, so the end hands over the values gathered at the start.
 * The fetch results set _hasAdsToServe, while the session results are just logged.
 */
#include "online/BidstackManager.h"

#include "foundation/EnumReflection.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "foundation/TimingHelpers.h"
#include "online/OnlineServices.h"
#include "platform/engine/Log.h"
#include "shell/ApplicationManager.h"

#include <ctime>

namespace {

services::AdGender AdGenderOf(GameConstants::Gender gender)
{
    // There is no default case, so a compiler can warn about a gender added later; Other, or a
    // value outside the enum, ends up as Unspecified.
    switch (gender) {
    case GameConstants::Gender::Male: return services::AdGender::Male;
    case GameConstants::Gender::Female: return services::AdGender::Female;
    case GameConstants::Gender::Other: break;
    }
    return services::AdGender::Unspecified;
}

int CurrentYear()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(PlayerStatisticsManager::Now());
    std::tm local{};
    // localtime_r fills the caller's own struct rather than a shared one, and gives the year in
    // local time.
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 125 is 2025.
    return local.tm_year + 1900;
}

// The player as the service is told of them: ids, gender and birth year only.
services::SessionAdUser PlayerAsUser()
{
    services::SessionAdUser user;
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    const PlayerPreferences::SettingsData settings = preferences ? preferences->Prefs.Settings : PlayerPreferences::SettingsData{};
    // The order matters: WaitForInitialisation logs entry 0 as the publisher id and entry 1 as the
    // social id. A missing id becomes an empty text.
    user.Ids = {{services::AdIdType::Publisher, settings.PlayFabId.value_or("")},
                {services::AdIdType::SocialNetwork, settings.FacebookUserId.value_or("")}};
    user.Gender = AdGenderOf(settings.PlayerGender);
    // In 2025 an age of 30 gives 1995.
    user.BirthYear = CurrentYear() - settings.PlayerAge;
    return user;
}

} // namespace

void BidstackManager::SetServices(const OnlineServices& services) { androidKey_ = services.settings.bidstackKey; }

void BidstackManager::Awake()
{
    KVDSingleton<BidstackManager>::Awake();
    KVD::Util::Helpers::MonobehaviourHelpers::CheckComponentExists(*this, BidstackAdManagerRef);
}

// The coroutine uses this object's members after each wait, so it must not outlive the object.
void BidstackManager::OnDestroy() { KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(initialisation_); }

void BidstackManager::InitBidstack()
{
    services::SessionAdManager& service = *BidstackAdManagerRef;
    service.SetEnabled(true);
    service.authorisationKey = androidKey_;
    engine::Log::Message("Bidstack: starting with the live Android key.");
    service.debugLogging = false;
    service.testUser = false;
    service.environment = services::AdEnvironment::Live;
    // A login while the last one's wait still runs replaces that wait, so each login sets the
    // user and fetches once.
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(initialisation_);
    initialisation_ = StartCoroutine(WaitForInitialisation());
}

engine::Routine BidstackManager::WaitForInitialisation()
{
    // Checked before the first wait, so a service already initialised is not delayed; the loop
    // itself has no time limit.
    while (!BidstackAdManagerRef->IsInitialised()) {
        co_await engine::WaitForSeconds(INITIALISATION_CHECK_SECONDS);
    }
    services::SessionAdManager& service = *BidstackAdManagerRef;
    const services::SessionAdUser user = PlayerAsUser();
    service.SetLanguage(std::string(LANGUAGE));
    service.SetUser(user);
    engine::Log::Message("Bidstack: user set. Gender: {0}, birth year: {1}, publisher id: {2}, social id: {3}",
                         services::AdGenderName(user.Gender), user.BirthYear.value_or(0), user.Ids[0].second, user.Ids[1].second);
    // Registered before the fetch so that its result finds a listener.
    service.RegisterListener(engine::Ref<engine::Component>(this));
    service.FetchCreatives();
}

void BidstackManager::SetStartSession()
{
    engine::Log::Message("Bidstack: starting the race's advertising session.");
    const ApplicationManager* application = ApplicationManager::Instance();
    // Nothing from an earlier race is carried over; without an application the session starts with
    // empty data.
    _customData.clear();
    if (application) {
        _customData["LapCount"] = std::to_string(application->CurrentLapCount());
        // Enums go out as their numbers in text, so renumbering one changes what is reported.
        _customData["TimeOfDay"] = std::to_string(static_cast<int>(application->CurrentTimeOfDay));
        _customData["CarName"] = std::to_string(static_cast<int>(application->CurrentSelectedCar()));
        _customData["TrackName"] = std::to_string(static_cast<int>(application->CurrentSelectedTrack()));
    }
    BidstackAdManagerRef->StartSession(_customData);
}

void BidstackManager::SetEndSession()
{
    // Ending with no session running does nothing.
    if (!BidstackAdManagerRef->IsInSession()) return;
    BidstackAdManagerRef->EndSession(_customData);
}

void BidstackManager::OnFetchedCreatives(const std::vector<services::AdCreative>& creatives)
{
    _hasAdsToServe = !creatives.empty();
    engine::Log::Message("Bidstack: fetched {0} creatives.", creatives.size());
}

void BidstackManager::OnFetchCreativesFailed()
{
    _hasAdsToServe = false;
    engine::Log::Warning("Bidstack: fetching creatives failed.");
}

void BidstackManager::OnSessionStarted(const std::vector<services::AdCreative>& creatives)
{
    engine::Log::Message("Bidstack: session started with {0} creatives placed.", creatives.size());
}

void BidstackManager::OnSessionStartFailed() { engine::Log::Warning("Bidstack: session start failed."); }

void BidstackManager::OnSessionEnded() { engine::Log::Message("Bidstack: session ended."); }
