#pragma once

// The game's side of the game backend: the three logins, the title data with the version check,
// the player's account info and per-player data (handed to statistics and career), the best-lap
// and rank statistics of the login reply, the display name, the social-account link and the
// multiplayer token. Everything after a login runs as a chain of backend replies.

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "online/KVDErrorCode.h"
#include "platform/backend/BackendClient.h"
#include "shell/ApplicationManager.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class OnlineServices;

class PlayFabManager : public KVDSingleton<PlayFabManager> {
public:
    enum class TitleDataKey { ApplicationVersion = 0, LEDNews = 1, AdvertsNetwork = 2 };

    static constexpr std::string_view DEFAULT_LED_NEWS = "Zorvex 2!";
    // The display-name retries after "name not available" end after this many.
    static constexpr int MAX_NAME_RETRIES = 5;
    // The credential store's key of the device login's secret.
    static constexpr std::string_view DEVICE_SECRET_KEY = "DeviceLoginSecret";

    // The login info request of LoginManager: asks for the player's statistics in the reply.
    struct LoginInfoRequest {
        bool GetPlayerStatistics = true;
    };

    // What the chain hands to the rest of the game; each is optional.
    struct Neighbours {
        std::function<void(const std::map<std::string, std::string>&)> parseCareerPlayerData; // CareerModeManager
        std::function<void(const std::string& account, const std::string& token)> connectToMultiplayer; // PhotonManager.ConnectToPhoton
        std::function<void()> removeRankPointsCheck; // PhotonManager.RemoveRankPointsCheck
        std::function<void()> initAdvertising;       // BidstackManager.InitBidstack
        std::function<void()> refreshStatisticsScreen; // StatisticsUI.RefreshStatisticsData
        std::function<void(const std::string& name)> showNameRetry; // StatisticsUI's name field and message
    };

    // The application's own version, checked against the title data's minimum.
    std::string applicationVersion{ApplicationManager::APPLICATION_VERSION};

    void SetServices(OnlineServices& services) { services_ = &services; }
    void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }
    Neighbours& EditNeighbours() { return neighbours_; }

    // ---- Properties ----
    const std::string& ApplicationVersionSuffixed();
    const std::string& AdNetworkSuffixed();
    std::vector<std::string> TitleDataKeys();
    std::string LEDNews() const;
    GameConstants::AdNetwork CurrentAdvertNetwork() const;
    std::string PFID() const { return _accountInfo ? _accountInfo->playFabId : std::string(); }
    bool IsLoggedIn() const;
    const std::map<std::string, std::string>& CachedTitleData() const { return _cachedTitleData; }
    // The last multiplayer token and its account (for the multiplayer connection).
    const std::optional<std::string>& MultiplayerToken() const { return multiplayerToken_; }

    // ---- Logins ----
    void LoginAsGuest(const LoginInfoRequest& loginParams);
    void LoginWithGameCenter(const LoginInfoRequest& loginParams);
    void ConnectUsingFacebook(const std::string& accessToken);

    // ---- Account ----
    void LinkExsistingUserWithFacebook(std::function<void()> onSuccess, std::function<void(KVDErrorCode)> onFailed);
    void ForceLinkWithFacebook(std::function<void()> onSuccess);
    void SetPlayerDisplayName(const std::string& playerName, std::function<void(const std::string&)> actionOnNameChange);

    // ---- Chain steps ----
    void GetTitleData(std::function<void()> onSuccess, std::function<void(KVDErrorCode)> onFailed);
    void CheckApplicationVersion(std::function<void()> onSuccess, std::function<void(KVDErrorCode)> onFailed);
    void GetPlayerData();
    void GetCareerData();
    void OnSuccessPlayFabLogin(const backend::LoginResult& result);
    void OnFailedPlayfabLogin(const backend::Error& error);
    void OnSuccessFacebookLink();
    void OnFailedFacebookLink(const backend::Error& error);

private:
    void ContinueAfterVersionCheck(const std::optional<std::vector<backend::StatisticValue>>& statistics);
    void ApplyLoginStatistics(const std::optional<std::vector<backend::StatisticValue>>& statistics);
    void SendDisplayName(const std::string& playerName, int retries);
    std::string DeviceSecret();
    void SendLink(bool force);

    OnlineServices* services_ = nullptr;
    Neighbours neighbours_;
    std::map<std::string, std::string> _cachedTitleData;
    std::function<void()> _onLinkSuccessCallback;
    std::function<void(KVDErrorCode)> _onLinkFailCallback;
    std::function<void(const std::string&)> _actionOnNameChange;
    std::optional<backend::AccountInfo> _accountInfo;
    std::string _cachedAppVersionSuffixed;
    std::string _cachedAdNetworkSuffixed;
    std::optional<std::string> multiplayerToken_;
};
