/*
 * Moves one login or link request at a time through a state machine in which each step checks what
 * it needs and diverts to Init or Login when that is absent. The SDK's callbacks then re-enter
 * SetState with _finalState, the step to resume, so that field must be set before a flow starts. A
 * token comes from the SDK, from memory or from the saved record, and goes to the backend layer
 * before the profile query runs. The profile reply ends the flow by putting the state back to
 * Idle, which lets the next request in.
 */
#include "online/FacebookManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "online/OnlineServices.h"
#include "online/PlayFabManager.h"
#include "platform/engine/Log.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <limits>

namespace {

PlayerPreferencesManager* Prefs() { return PlayerPreferencesManager::Instance(); }

// Without an ApplicationManager the answer is false, so a flow started that early ends as having
// no internet.
bool HasInternet()
{
    ApplicationManager* application = ApplicationManager::Instance();
    return application && application->HasInternet();
}

} // namespace

// Writes UTC, so the text does not depend on the device's time zone: 0 becomes "01/01/1970
// 00:00:00". ParseExpiry must keep the same pattern, or records already saved stop being readable.
std::string FacebookManager::FormatExpiry(std::int64_t unixSeconds)
{
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &parts);
    return text;
}

std::optional<std::int64_t> FacebookManager::ParseExpiry(const std::string& text)
{
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%m/%d/%Y %H:%M:%S", &parts);
    // The whole text has to match: a null end means the pattern failed, and anything left after
    // the seconds is refused too. "01/02/1970 00:00:00" gives 86400, while an empty text gives
    // nullopt.
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the parts as UTC, the inverse of gmtime_r; mktime would shift the expiry by the
    // local offset.
    return static_cast<std::int64_t>(timegm(&parts));
}

services::SocialLoginSdk* FacebookManager::Sdk() const { return services_ ? services_->social.get() : nullptr; }

void FacebookManager::Fail(KVDErrorCode code)
{
    if (_onFailed) _onFailed(code);
}

void FacebookManager::LoginToPFbWithFB(std::function<void(KVDErrorCode)> onFailed)
{
    // A request made while another is running is only logged: its callback is dropped and the
    // running flow keeps its own.
    if (_state != FBState::Idle) {
        engine::Log::Message("The social login is busy: {0}", zorvex::EnumName(_state));
        return;
    }
    _onFailed = std::move(onFailed);
    // Init and Login come back to _finalState, so it is set before the first step, which may
    // divert at once.
    _finalState = FBState::ContinueConnectionFlow;
    SetState(FBState::ContinueConnectionFlow);
}

void FacebookManager::LinkPFWithFB(std::function<void()> onSuccess, std::function<void(KVDErrorCode)> onFailed)
{
    if (_state != FBState::Idle) {
        engine::Log::Message("The social login is busy: {0}", zorvex::EnumName(_state));
        return;
    }
    _onSuccess = std::move(onSuccess);
    _onFailed = std::move(onFailed);
    _finalState = FBState::LinkPFWithFB;
    SetState(FBState::LinkPFWithFB);
}

void FacebookManager::Logout()
{
    if (services::SocialLoginSdk* sdk = Sdk()) sdk->LogOut();
}

// Enters a step, or the step it depends on. With a fresh SDK and no social login,
// ContinueConnectionFlow goes to Init, back to ContinueConnectionFlow, on to Login, back again
// with a token, and then to GetData.
void FacebookManager::SetState(FBState newState)
{
    engine::Log::Message("New state is {0}", zorvex::EnumName(newState));
    services::SocialLoginSdk* sdk = Sdk();
    // Checked on every transition, so a connection lost between two steps also ends the flow. A
    // missing SDK is reported with the same code.
    if (!HasInternet() || !sdk) {
        _state = FBState::Idle;
        Fail(KVDErrorCode::IRV_NoInternet);
        return;
    }
    // The SDK may answer after this object is gone, so the callbacks hold this reference and test
    // it before touching a member.
    engine::Ref<FacebookManager> self(this);
    switch (newState) {
    case FBState::Idle: break;
    case FBState::Init:
        sdk->Init(
            [self, sdk] {
                if (!self) return;
                engine::Log::Message("Social SDK initialised. Logged in: {0}", sdk->IsLoggedIn());
                self->SetState(self->_finalState);
            },
            [](bool shown) { engine::Log::Message("{0}.", shown); });
        break;
    case FBState::Login:
        // Returning the nested call skips the assignment at the end of the function, which would
        // otherwise overwrite the state that the nested step has set.
        if (!sdk->IsInitialized()) return SetState(FBState::Init);
        sdk->LogInWithReadPermissions({READ_PERMISSION}, [self](const services::SocialLoginResult& result) {
            if (self) self->OnFacebookLoginCallback(result);
        });
        break;
    case FBState::GetData:
        if (!sdk->IsInitialized()) return SetState(FBState::Init);
        if (!sdk->IsLoggedIn()) return SetState(FBState::Login);
        sdk->Api(FIRST_NAME_QUERY, [self](const services::SocialGraphResult& result) {
            if (self) self->OnFacebookDataReceived(result);
        });
        break;
    case FBState::ContinueConnectionFlow:
        if (!sdk->IsInitialized()) return SetState(FBState::Init);
        if (!sdk->IsLoggedIn()) return SetState(FBState::Login);
        // The SDK's current token wins over one kept from earlier, and the saved record is read
        // only when neither exists.
        if (sdk->CurrentAccessToken()) {
            _facebookAccessToken = sdk->CurrentAccessToken();
        } else if (!_facebookAccessToken) {
            TryGetTokenFromLocalPrefs();
        }
        if (!_facebookAccessToken) {
            // Logged in but without a usable token: logging out first makes the Login step obtain
            // a new one instead of meeting the same situation again.
            sdk->LogOut();
            return SetState(FBState::Login);
        }
        // Multiplayer is left before the backend login starts with the social account.
        if (neighbours_.isMultiplayerConnected && neighbours_.isMultiplayerConnected() && neighbours_.disconnectFromMultiplayer) {
            neighbours_.disconnectFromMultiplayer();
        }
        if (PlayerPreferencesManager* prefs = Prefs()) prefs->SetPreferredLoginMode(GameConstants::LogInMode::Facebook);
        if (PlayFabManager* backend = PlayFabManager::Instance()) backend->ConnectUsingFacebook(_facebookAccessToken->TokenString);
        // From here a detour through Init or Login must resume at the profile query; with the old
        // value it would start the backend login a second time.
        _finalState = FBState::GetData;
        return SetState(FBState::GetData);
    case FBState::LinkPFWithFB: {
        PlayFabManager* backend = PlayFabManager::Instance();
        if (!backend || !backend->IsLoggedIn()) {
            engine::Log::Message("No backend login is in force, so nothing is linked.");
            return SetState(FBState::Idle);
        }
        if (!sdk->IsInitialized()) return SetState(FBState::Init);
        if (!sdk->IsLoggedIn()) return SetState(FBState::Login);
        if (sdk->CurrentAccessToken()) {
            _facebookAccessToken = sdk->CurrentAccessToken();
        } else {
            engine::Log::Message("Access token is null but logged in");
            // Unlike the login flow, this reads the saved record even when a token is in memory;
            // that token stays if the record is absent or expired.
            TryGetTokenFromLocalPrefs();
        }
        if (!_facebookAccessToken) {
            engine::Log::Message("Access token is still null from device");
            sdk->LogOut();
            return SetState(FBState::Login);
        }
        // The state stays at LinkPFWithFB until the backend replies, which keeps other requests
        // out meanwhile.
        backend->LinkExsistingUserWithFacebook(
            [self] {
                if (!self) return;
                self->_finalState = FBState::GetData;
                self->SetState(FBState::GetData);
                if (self->_onSuccess) self->_onSuccess();
                if (PlayerPreferencesManager* prefs = Prefs()) prefs->SetPreferredLoginMode(GameConstants::LogInMode::Facebook);
            },
            [self](KVDErrorCode code) {
                if (!self) return;
                // A refused link is reported first, and the profile is still read because the
                // social login itself remains valid.
                self->Fail(code);
                self->SetState(FBState::GetData);
            });
        break;
    }
    }
    _state = newState;
}

void FacebookManager::OnFacebookLoginCallback(const services::SocialLoginResult& result)
{
    // The result's full text carries the access token: only its error text is logged.
    engine::Log::Message("Social login result: {0}", result.Error);
    services::SocialLoginSdk* sdk = Sdk();
    // All three conditions are needed: being logged in without a token in the result counts as a
    // failed login, since the next step has nothing to hand over.
    if (sdk && sdk->IsLoggedIn() && result.AccessToken) {
        engine::Log::Message("Logged in to the social network.");
        const services::SocialAccessToken& token = *result.AccessToken;
        if (PlayerPreferencesManager* prefs = Prefs()) {
            // The expiry is saved in the text form that ParseExpiry reads back.
            prefs->SetFBAccessToken({token.TokenString, FormatExpiry(token.ExpirationUnixSeconds), token.UserId, token.Permissions});
        }
        _facebookAccessToken = token;
        // Resumes the step that asked for the login; it repeats its checks and now finds the
        // token.
        SetState(_finalState);
        return;
    }
    engine::Log::Message("The social authentication failed.");
    SetFacebookButtonsState();
    Fail(KVDErrorCode::FB_FailedLogin);
    SetState(FBState::Idle);
}

void FacebookManager::OnFacebookDataReceived(const services::SocialGraphResult& result)
{
    services::SocialLoginSdk* sdk = Sdk();
    if (!result.Error.empty()) {
        engine::Log::Message("Error Response:\n{0}", result.Error);
        SetFacebookButtonsState();
        Fail(KVDErrorCode::FB_FailedGettingFBData);
    } else if (!sdk || !sdk->IsLoggedIn()) {
        engine::Log::Error("Login cancelled by Player\n {0}", result.Error);
        SetFacebookButtonsState();
        Fail(KVDErrorCode::FB_FailedGettingFacebookNameNotLoggedIn);
    } else {
        // With exceptions switched off, malformed text gives a discarded value that is not an
        // object, so each member below reads as an empty string.
        const nlohmann::json reply = nlohmann::json::parse(result.RawResult, nullptr, false);
        const auto member = [&reply](const char* name) {
            return reply.is_object() && reply.contains(name) && reply[name].is_string() ? reply[name].get<std::string>() : std::string();
        };
        if (PlayerPreferencesManager* prefs = Prefs()) prefs->Prefs.Settings.FacebookUserId = member("id");
        ApplicationManager* application = ApplicationManager::Instance();
        // The social first name replaces only a default name, so one the player chose is kept.
        if (application && application->IsDefaultName()) {
            if (PlayFabManager* backend = PlayFabManager::Instance()) backend->SetPlayerDisplayName(member("first_name"), {});
        }
        UIManager* screens = UIManager::Instance();
        if (screens && screens->IsInFTUE() && neighbours_.skipFtueStep) neighbours_.skipFtueStep();
    }
    // Assigned directly, not through SetState, whose connection check could report a second
    // failure for a flow that has already ended.
    _state = FBState::Idle;
}

// Restores a token from the saved record. A missing, empty or malformed record, or an expired one,
// leaves _facebookAccessToken as it was.
void FacebookManager::TryGetTokenFromLocalPrefs()
{
    PlayerPreferencesManager* prefs = Prefs();
    if (!prefs || !prefs->Prefs.Settings.FacebookSessionJson || prefs->Prefs.Settings.FacebookSessionJson->empty()) return;
    const nlohmann::json record = nlohmann::json::parse(*prefs->Prefs.Settings.FacebookSessionJson, nullptr, false);
    if (!record.is_object()) return;
    services::SocialAccessToken token;
    token.TokenString = record.value("access_token", std::string());
    token.UserId = record.value("user_id", std::string());
    if (const auto permissions = record.find("permissions"); permissions != record.end() && permissions->is_array()) {
        for (const auto& permission : *permissions) {
            if (permission.is_string()) token.Permissions.push_back(permission.get<std::string>());
        }
    }
    const std::string expiryText = record.value("expiration_timestamp", std::string());
    // An unreadable expiry counts as the earliest possible time.
    token.ExpirationUnixSeconds = ParseExpiry(expiryText).value_or(std::numeric_limits<std::int64_t>::min());
    const std::int64_t now = services::UnixNow();
    engine::Log::Message("Expiration token {0}, now {1}, {2}", expiryText, FormatExpiry(now), token.ExpirationUnixSeconds >= now);
    // The expiry must lie strictly in the future: with now at 1000, a token expiring at 1000 is
    // refused and one at 1001 is taken.
    if (token.ExpirationUnixSeconds > now) _facebookAccessToken = token;
}

void FacebookManager::SetFacebookButtonsState()
{
    if (neighbours_.resetSocialButtons) neighbours_.resetSocialButtons();
}
