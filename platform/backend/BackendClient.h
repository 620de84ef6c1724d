#pragma once

// The client API the game calls on the game backend (zorvex-backend, embedded or remote). Every
// call returns at once; exactly one of its two callbacks runs later on the main thread (see
// web::WebClient for when). The session ticket of the last login is held here, in memory only,
// and sent with every request that needs it; the service takes the account from it.

#include "platform/web/WebClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// A failed call: the service's error, or the client's own (no reply: HTTP code 0).
struct Error {
    int number = 0; // protocol::ErrorNumber
    std::string name;
    std::string message;
    int httpCode = 0;
    std::string httpStatus;
    std::map<std::string, std::vector<std::string>> details;

    // "AccountBanned (1002): The account is banned."
    std::string Report() const;
    // The detail map as "field: a, b; field2: c".
    std::string DetailsText() const;
};

struct StatisticValue {
    std::string name;
    std::int64_t value = 0;
};

struct LoginResult {
    std::string playFabId;
    std::string sessionTicket; // a secret: kept in memory only, never logged
    bool newlyCreated = false;
    // Present when the login asked for the player's statistics.
    std::optional<std::vector<StatisticValue>> playerStatistics;
};

struct AccountInfo {
    std::string playFabId;
    std::string titleDisplayName; // empty when the account has none
};

struct UserDataRecord {
    std::string value;
    std::string permission;
    std::int64_t lastUpdated = 0;
};

struct LeaderboardEntry {
    std::string playFabId;
    std::string displayName;
    int position = 0; // 0-based
    std::int64_t statValue = 0;
};

class BackendClient {
public:
    struct Settings {
        std::string baseUrl; // "http://127.0.0.1:PORT"
        std::string titleId = "ZV2";
        std::chrono::milliseconds timeout{10000};
    };
    using ErrorCallback = std::function<void(const Error&)>;
    template <class T>
    using Callback = std::function<void(const T&)>;

    BackendClient(web::WebClient& web, Settings settings);

    // A login is in force: its session ticket is held (and the service has not refused it).
    bool IsClientLoggedIn() const { return !sessionTicket_.empty(); }
    const Settings& settings() const { return settings_; }
    web::WebClient& webClient() { return web_; }

    // ---- Logins (each creates the account when none exists) ----
    void LoginWithDevice(const std::string& deviceId, const std::string& deviceSecret, bool getPlayerStatistics,
                         Callback<LoginResult> onSuccess, ErrorCallback onError);
    void LoginWithSocial(const std::string& accessToken, bool getPlayerStatistics, Callback<LoginResult> onSuccess,
                         ErrorCallback onError);
    void LoginWithGameCenter(const std::string& playerId, bool getPlayerStatistics, Callback<LoginResult> onSuccess,
                             ErrorCallback onError);

    // ---- Title and account ----
    void GetTitleData(const std::vector<std::string>& keys, Callback<std::map<std::string, std::string>> onSuccess,
                      ErrorCallback onError);
    void GetAccountInfo(Callback<AccountInfo> onSuccess, ErrorCallback onError);
    // The name the service stored is passed to onSuccess.
    void UpdateDisplayName(const std::string& name, Callback<std::string> onSuccess, ErrorCallback onError);
    void LinkSocial(const std::string& accessToken, bool forceLink, std::function<void()> onSuccess, ErrorCallback onError);

    // ---- Per-player data ----
    void GetUserData(Callback<std::map<std::string, UserDataRecord>> onSuccess, ErrorCallback onError);
    void UpdateUserData(const std::map<std::string, std::string>& data, const std::string& permission,
                        std::function<void()> onSuccess, ErrorCallback onError);

    // ---- Statistics and leaderboards ----
    // requestId, when given, makes a retry of the same change count once.
    void UpdateStatistics(const std::vector<StatisticValue>& statistics, const std::optional<std::string>& requestId,
                          std::function<void()> onSuccess, ErrorCallback onError);
    void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                        Callback<std::vector<LeaderboardEntry>> onSuccess, ErrorCallback onError);
    void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                    Callback<std::vector<LeaderboardEntry>> onSuccess, ErrorCallback onError);

    // ---- Content and multiplayer ----
    void GetContentDownloadUrl(const std::string& key, Callback<std::string> onSuccess, ErrorCallback onError);
    void GetMultiplayerToken(const std::string& appId, Callback<std::string> onSuccess, ErrorCallback onError);

    // The service answers its health check (the reachability verifier's test).
    void CheckHealth(std::function<void(bool reachable)> onDone);

    // A new random request id (128 bits, hex).
    static std::string NewRequestId();

private:
    void Post(std::string_view path, nlohmann::json body, bool withTicket,
              std::function<void(const nlohmann::json& data)> onSuccess, ErrorCallback onError);
    void Login(std::string_view path, nlohmann::json body, bool getPlayerStatistics, Callback<LoginResult> onSuccess,
               ErrorCallback onError);
    std::vector<LeaderboardEntry> Entries(const nlohmann::json& data) const;

    web::WebClient& web_;
    Settings settings_;
    std::string sessionTicket_;
};

} // namespace backend
