/*
 * Logs the player in to the backend with the method stored in the preferences. Start and the
 * reachability listener both lead to LoginWithPreferedMethod, which hides the avatar button,
 * prepares the request and picks the backend call. The Facebook path finishes later in a callback,
 * which can fall back on a guest login with the same request.
 */
#include "online/LoginManager.h"

#include "foundation/EnumHelpers.h"
#include "foundation/EnumReflection.h"
#include "foundation/PlayerPreferencesManager.h"
#include "online/FacebookManager.h"
#include "online/OnlineServices.h"
#include "platform/engine/Log.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"
#include "shell/screens/MenuBars.h"

namespace {

void ShowTopBarButtons(bool showPlayerAvatarButton)
{
    UIManager* screens = UIManager::Instance();
    if (!screens || !screens->TopBarUIInstance) return;
    // The first flag is true on every screen but the home screen; the second is passed on from the
    // caller.
    screens->TopBarUIInstance->ShowNavigationAndStatisticsButtons(screens->CurrentUIScreen() != UIManager::UIScreen::HomeScreen,
                                                                 showPlayerAvatarButton);
}

} // namespace

void LoginManager::Start()
{
    if (services_) {
        // Subscribed before the internet check below, so if that check fails a later Verified
        // status still starts the login.
        reachabilityListener_ =
            services_->reachability.StatusChanged().Add([this](services::ReachabilityStatus status) { OnIRVStatusChange(status); });
    }
    ApplicationManager* application = ApplicationManager::Instance();
    // A missing application manager counts as offline.
    if (application && application->HasInternet()) {
        LoginWithPreferedMethod();
    } else {
        ShowTopBarButtons(true); // usable offline
    }
}

void LoginManager::OnDestroy()
{
    // The listener captures this, so it must be gone before the object is. An id of 0 means that
    // none was added.
    if (services_ && reachabilityListener_) services_->reachability.StatusChanged().Remove(reachabilityListener_);
}

void LoginManager::OnIRVStatusChange(services::ReachabilityStatus newStatus)
{
    if (newStatus == services::ReachabilityStatus::Verified) LoginWithPreferedMethod();
}

void LoginManager::LoginWithPreferedMethod()
{
    ShowTopBarButtons(false);
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    PlayFabManager* backend = PlayFabManager::Instance();
    if (!prefs || !backend) return;
    const GameConstants::LogInMode preference = prefs->Prefs.Settings.LoginPreference;
    engine::Log::Message("Logging in with {0}.", zorvex::EnumName(preference));
    // Kept in a member because the Facebook callback reads it after this method has returned.
    CachedPlayerCombinedInfoRequest = PlayFabManager::LoginInfoRequest{true};
    switch (preference) {
    // No stored preference is treated as a guest login.
    case GameConstants::LogInMode::None:
    case GameConstants::LogInMode::Guest: backend->LoginAsGuest(*CachedPlayerCombinedInfoRequest); break;
    case GameConstants::LogInMode::Facebook:
        if (FacebookManager* social = FacebookManager::Instance()) {
            // The callback may run after this manager is destroyed; the reference can be tested
            // for that, a plain this could not.
            engine::Ref<LoginManager> self(this);
            social->LoginToPFbWithFB([self](KVDErrorCode code) {
                engine::Log::Message("Error : {0}", KVD::Util::Helpers::EnumHelpers::Description(code));
                // Without internet a guest login is not tried either; the next Verified status
                // starts over from the stored preference.
                if (code == KVDErrorCode::IRV_NoInternet || !self || !self->CachedPlayerCombinedInfoRequest) return;
                if (PlayFabManager* fallback = PlayFabManager::Instance()) fallback->LoginAsGuest(*self->CachedPlayerCombinedInfoRequest);
            });
        }
        break;
    case GameConstants::LogInMode::GameCenter: backend->LoginWithGameCenter(*CachedPlayerCombinedInfoRequest); break;
    default: engine::Log::Warning("Login Preference {0} is not supported yet.", zorvex::EnumName(preference)); break;
    }
}
