#pragma once

// Drives the social-network login for two flows: logging in to the backend with the player's
// social account, and linking it to the backend account the player already has. One small state
// machine initialises the SDK, logs in with read permission, hands the token to the backend
// layer and then asks the social network for the player's id and first name.

#include "foundation/EnumReflection.h"
#include "foundation/KVDSingleton.h"
#include "online/KVDErrorCode.h"
#include "platform/services/SocialLogin.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class OnlineServices;

ZORVEX_ENUM(FacebookManagerFBState, std::int32_t, Idle = 0, Init = 1, Login = 2, GetData = 3, ContinueConnectionFlow = 4,
            LinkPFWithFB = 5)

class FacebookManager : public KVDSingleton<FacebookManager> {
public:
    using FBState = FacebookManagerFBState;
    static constexpr const char* READ_PERMISSION = "public_profile";
    static constexpr const char* FIRST_NAME_QUERY = "me?fields=first_name";

    // What the flows tell the rest of the game; each is optional.
    struct Neighbours {
        std::function<bool()> isMultiplayerConnected;   // PhotonManager
        std::function<void()> disconnectFromMultiplayer; // PhotonManager.DisconnectFromPhoton
        std::function<void()> resetSocialButtons;        // the settings and first-time screens' button texts
        std::function<void()> skipFtueStep;              // FTUEUI.OnSkipButtonClicked
    };

    void SetServices(OnlineServices& services) { services_ = &services; }
    void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }
    Neighbours& EditNeighbours() { return neighbours_; }

    FBState State() const { return _state; }
    void SetStateValue(FBState state) { _state = state; }
    const std::optional<services::SocialAccessToken>& AccessToken() const { return _facebookAccessToken; }

    void LoginToPFbWithFB(std::function<void(KVDErrorCode)> onFailed);
    void LinkPFWithFB(std::function<void()> onSuccess, std::function<void(KVDErrorCode)> onFailed);
    void Logout();
    void TryGetTokenFromLocalPrefs();
    void SetFacebookButtonsState();

    // The stored record's expiry, written and read in this form (UTC).
    static std::string FormatExpiry(std::int64_t unixSeconds);
    static std::optional<std::int64_t> ParseExpiry(const std::string& text);

private:
    void SetState(FBState newState);
    void OnFacebookLoginCallback(const services::SocialLoginResult& result);
    void OnFacebookDataReceived(const services::SocialGraphResult& result);
    void Fail(KVDErrorCode code);
    services::SocialLoginSdk* Sdk() const;

    OnlineServices* services_ = nullptr;
    Neighbours neighbours_;
    FBState _state = FBState::Idle;
    FBState _finalState = FBState::Idle;
    std::optional<services::SocialAccessToken> _facebookAccessToken;
    std::function<void()> _onSuccess;
    std::function<void(KVDErrorCode)> _onFailed;
};

// The game-centre counterpart: nothing to do on this platform.
class GameCenterManager : public KVDSingleton<GameCenterManager> {};
