#pragma once

// The social-network login SDK the game calls (initialise, log in with read permissions, a graph
// query, log out), and its implementation against the backend service's own social network.
// The SDK keeps its login across runs like a phone's would: its session sits in the device's
// credential store and is restored at initialisation while it has not expired.

#include "platform/storage/CredentialStore.h"
#include "platform/web/WebClient.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct SocialAccessToken {
    std::string TokenString;
    std::string UserId;
    std::int64_t ExpirationUnixSeconds = 0;
    std::vector<std::string> Permissions;
};

struct SocialLoginResult {
    std::string Error;                     // empty unless the login failed
    bool Cancelled = false;
    std::optional<SocialAccessToken> AccessToken; // set on a login
    std::string RawResult;                 // the full text (holds the token: never log it)
};

struct SocialGraphResult {
    std::string Error;
    std::string RawResult; // the reply's JSON
};

class SocialLoginSdk {
public:
    virtual ~SocialLoginSdk() = default;
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual const std::optional<SocialAccessToken>& CurrentAccessToken() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialLoginResult&)> onResult) = 0;
    // A graph query by path with GET, such as "me?fields=first_name".
    virtual void Api(const std::string& query, std::function<void(const SocialGraphResult&)> onResult) = 0;
    virtual void LogOut() = 0;
};

// The stand-in on this machine: the login dialog answers at once (accepting, unless the setting
// says the player cancels) with this device's social identity, a random secret kept in the
// credential store; the profile's first name is a setting.
class ProviderSocialLogin : public SocialLoginSdk {
public:
    struct Settings {
        std::string providerUrl; // the backend service's address
        std::string firstName = "Racer";
        bool dialogCancels = false;
        std::chrono::milliseconds timeout{10000};
    };
    static constexpr std::string_view IDENTITY_KEY = "SocialIdentity";
    static constexpr std::string_view SESSION_KEY = "SocialSdkSession";

    ProviderSocialLogin(web::WebClient& web, storage::CredentialStore& store, Settings settings);

    void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override;
    const std::optional<SocialAccessToken>& CurrentAccessToken() const override { return token_; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginResult&)> onResult) override;
    void Api(const std::string& query, std::function<void(const SocialGraphResult&)> onResult) override;
    void LogOut() override;

    // What the SDK was asked, in order ("Init", "LogInWithReadPermissions public_profile", ...).
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    void StoreSession();

    web::WebClient& web_;
    storage::CredentialStore& store_;
    Settings settings_;
    bool initialized_ = false;
    std::optional<SocialAccessToken> token_;
    std::vector<std::string> calls_;
};

// Unix seconds now (the tokens' expiry is wall-clock time).
std::int64_t UnixNow();

} // namespace services
