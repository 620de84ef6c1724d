/*
 * Hands the advertising component its key on creation and, after a delay, the player's age in
 * seconds and gender as metrics. SetServices must run before Awake, which is where the key is
 * copied to the component. UpdateAgeAndGender can be called again and sets both metrics anew.
 */
#include "online/AnzuManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "online/OnlineServices.h"

void AnzuManager::SetServices(const OnlineServices& services) { androidKey_ = services.settings.anzuKey; }

void AnzuManager::Awake()
{
    KVDSingleton<AnzuManager>::Awake();
    KVD::Util::Helpers::MonobehaviourHelpers::CheckComponentExists(*this, _anzuUnityRef);
    _anzuUnityRef->applicationKey = androidKey_;
    CallDelayed([this] { UpdateAgeAndGender(); }, AGE_AND_GENDER_DELAY);
}

void AnzuManager::UpdateAgeAndGender()
{
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    // Default settings stand in without a preferences manager; an age of 20 becomes 630,720,000
    // seconds below.
    const PlayerPreferences::SettingsData settings = preferences ? preferences->Prefs.Settings : PlayerPreferences::SettingsData{};
    // In seconds of a 365-day year, computed wide: an age past 68 would overflow 32 bits.
    _anzuUnityRef->SetNumericMetric("dob", static_cast<double>(settings.PlayerAge) * SECONDS_PER_YEAR, services::MetricOperation::Set);
    const char* gender = settings.PlayerGender == GameConstants::Gender::Female ? "f"
                         : settings.PlayerGender == GameConstants::Gender::Male ? "m"
                                                                                : "o";
    _anzuUnityRef->SetTextMetric("gender", gender);
}
