/*
 * Logs in to the provider over HTTP and keeps two entries in the credential store: the device's
 * identity, which outlasts a logout, and the session, which does not. Init restores an unexpired
 * session into token_, a successful login replaces it, and Api sends it as a bearer header. The
 * callbacks that Init and a login give to the web client use this object, so it must live until
 * they have run.
 */
#include "platform/services/SocialLogin.h"

#include "platform/backend/BackendProtocol.h"
#include "platform/backend/MultiplayerToken.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <chrono>

namespace services {

std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ProviderSocialLogin::ProviderSocialLogin(web::WebClient& web, storage::CredentialStore& store, Settings settings)
    : web_(web), store_(store), settings_(std::move(settings))
{
}

void ProviderSocialLogin::Init(std::function<void()> onInitComplete, std::function<void(bool)>)
{
    calls_.push_back("Init");
    // Answered in a later frame, as the SDK's own initialisation would be.
    web_.Answer({}, [this, onInitComplete = std::move(onInitComplete)](const web::Response&) {
        // Set before onInitComplete is called, which therefore finds the SDK initialised and a
        // stored session already restored.
        initialized_ = true;
        if (const std::optional<std::string> stored = store_.Get(SESSION_KEY)) {
            // Parsing without exceptions gives a discarded value for damaged text; that is not an
            // object, so the entry counts as no session. A missing "expires" reads as 0 and counts
            // as expired.
            const nlohmann::json session = nlohmann::json::parse(*stored, nullptr, false);
            if (session.is_object() && session.value("expires", std::int64_t{0}) > UnixNow()) {
                // The stored session holds no permissions, so a restored token lists just
                // "public_profile", whatever the login had granted.
                token_ = SocialAccessToken{session.value("token", std::string()), session.value("user_id", std::string()),
                                           session.value("expires", std::int64_t{0}), {"public_profile"}};
            }
        }
        if (onInitComplete) onInitComplete();
    });
}

// The expiry is compared on each call, so a login lapses without any event. CurrentAccessToken
// still returns the lapsed token until a login or LogOut changes it.
bool ProviderSocialLogin::IsLoggedIn() const { return token_ && token_->ExpirationUnixSeconds > UnixNow(); }

void ProviderSocialLogin::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                   std::function<void(const SocialLoginResult&)> onResult)
{
    calls_.push_back(fmt::format("LogInWithReadPermissions {0}", fmt::join(permissions, ",")));
    // A cancelled dialog sends no login request and leaves an earlier token and session as they
    // were.
    if (settings_.dialogCancels) {
        web_.Answer({}, [onResult = std::move(onResult)](const web::Response&) {
            SocialLoginResult result;
            result.Cancelled = true;
            result.Error = "The login dialog was cancelled.";
            if (onResult) onResult(result);
        });
        return;
    }
    std::optional<std::string> identity = store_.Get(IDENTITY_KEY);
    // 16 random bytes make 32 hex digits, so anything shorter is replaced as if it were absent.
    // Otherwise the stored identity is sent again at each login.
    if (!identity || identity->size() < 32) {
        std::string raw(16, '\0');
        if (sodium_init() >= 0) randombytes_buf(raw.data(), raw.size());
        identity = backend::ToHex(raw);
        store_.Set(IDENTITY_KEY, *identity);
    }
    web::Request request;
    request.method = "POST";
    request.url = settings_.providerUrl + std::string(backend::protocol::SOCIAL_LOGIN);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = nlohmann::json{{"identity", *identity}, {"firstName", settings_.firstName}, {"permissions", permissions}}.dump();
    request.timeout = settings_.timeout;
    web_.Send(std::move(request), [this, onResult = std::move(onResult)](const web::Response& response) {
        SocialLoginResult result;
        const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
        // contains is asked first because the const operator[] must not be given a missing key.
        // The pointer refers into reply, which has to stay in scope while data is used.
        const nlohmann::json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
        if (!response.Ok() || !data || !data->contains("access_token")) {
            // A transport error takes precedence over the status. A reply with status 200 but no
            // access token also ends here and, with no transport error, reads "answered HTTP 200."
            result.Error = response.error.empty() ? fmt::format("The social network answered HTTP {0}.", response.status) : response.error;
        } else {
            SocialAccessToken token;
            token.TokenString = data->value("access_token", std::string());
            token.UserId = data->value("user_id", std::string());
            token.ExpirationUnixSeconds = data->value("expires", std::int64_t{0});
            for (const auto& permission : data->value("permissions", nlohmann::json::array())) {
                if (permission.is_string()) token.Permissions.push_back(permission.get<std::string>());
            }
            // token_ is set before StoreSession, which saves from it, and before onResult, so the
            // callback can already call Api.
            token_ = token;
            result.AccessToken = token;
            result.RawResult = data->dump();
            StoreSession();
        }
        if (onResult) onResult(result);
    });
}

void ProviderSocialLogin::Api(const std::string& query, std::function<void(const SocialGraphResult&)> onResult)
{
    calls_.push_back(fmt::format("Api {0}", query));
    web::Request request;
    // "me?fields=first_name": the provider's "/social/me?fields=first_name".
    request.url = settings_.providerUrl + "/social/" + query;
    request.timeout = settings_.timeout;
    // The token is sent without looking at its expiry, and with no token the query goes out
    // without the header.
    if (token_) request.headers.emplace_back("Authorization", "Bearer " + token_->TokenString);
    web_.Send(std::move(request), [onResult = std::move(onResult)](const web::Response& response) {
        SocialGraphResult result;
        // The body is handed over on failure too; Error is what tells the two cases apart.
        result.RawResult = response.body;
        if (!response.Ok()) {
            const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
            // The message in the reply comes first, then the transport error, then the plain word
            // "error".
            result.Error = reply.is_object() && reply.contains("error") ? reply["error"].value("message", std::string("error"))
                                                                        : (response.error.empty() ? "error" : response.error);
        }
        if (onResult) onResult(result);
    });
}

void ProviderSocialLogin::LogOut()
{
    calls_.push_back("LogOut");
    token_.reset();
    // IDENTITY_KEY stays in the store, so the next login presents the same identity.
    store_.Remove(SESSION_KEY);
}

void ProviderSocialLogin::StoreSession()
{
    if (!token_) return;
    // The three names must match those Init reads back; a renamed "expires" would make each stored
    // session look expired.
    store_.Set(SESSION_KEY,
               nlohmann::json{{"token", token_->TokenString}, {"user_id", token_->UserId}, {"expires", token_->ExpirationUnixSeconds}}.dump());
}

} // namespace services
