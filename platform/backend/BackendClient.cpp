/*
 * Sends the game's backend calls as JSON and turns the replies into typed results or an Error.
 * Public methods build a body and a small reader for the reply, and Post does the rest: it adds
 * the session ticket, sends, checks the envelope and picks the callback. A login must succeed
 * first, since it stores the ticket that the other calls through Post need; a reply saying that
 * the login is invalid or the account banned clears it again. Results arrive through callbacks,
 * and an empty callback is allowed.
 */
#include "platform/backend/BackendClient.h"

#include "platform/backend/BackendProtocol.h"
#include "platform/backend/MultiplayerToken.h"

#include <fmt/format.h>
#include <sodium.h>

namespace backend {

using protocol::ErrorNumber;

namespace {

// Builds an error that the client itself found, as opposed to one read from the service's error
// record. The HTTP code stays 0 when there is no usable HTTP answer, as with a timeout or a
// missing login.
Error ClientError(ErrorNumber number, std::string message, int httpCode = 0)
{
    Error error;
    error.number = static_cast<int>(number);
    error.name = std::string(protocol::ErrorName(number));
    error.message = std::move(message);
    error.httpCode = httpCode;
    return error;
}

// Expects a response that is not Ok and sorts it into three cases: no answer arrived, an answer
// without a readable error record, or a proper record. The transport error is tested first,
// because the body means nothing then.
Error ErrorOfReply(const web::Response& response)
{
    if (!response.error.empty()) {
        return ClientError(response.timedOut ? ErrorNumber::Timeout : ErrorNumber::ConnectionError, response.error);
    }
    const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
    // The parse does not throw, so an HTML page from a proxy with status 502 ends as InvalidReply
    // with HTTP code 502. An errorCode sent as text counts as unreadable too. The contains test
    // must precede the lookup, because reply is const.
    if (reply.is_discarded() || !reply.is_object() || !reply.contains("errorCode") || !reply["errorCode"].is_number_integer()) {
        return ClientError(ErrorNumber::InvalidReply, fmt::format("The service answered HTTP {0} without an error record.", response.status),
                           static_cast<int>(response.status));
    }
    Error error;
    error.number = reply["errorCode"].get<int>();
    // A record without a name gets the one that belongs to its number.
    error.name = reply.value("error", std::string(protocol::ErrorName(error.number)));
    error.message = reply.value("errorMessage", std::string());
    error.httpCode = static_cast<int>(response.status);
    error.httpStatus = reply.value("status", std::string());
    if (const auto details = reply.find("errorDetails"); details != reply.end() && details->is_object()) {
        for (const auto& [field, list] : details->items()) {
            // Details are optional extras, so entries of an unexpected type are skipped instead of
            // spoiling the error. A field appears in the map once it has at least one text, so
            // DetailsText prints no empty fields.
            if (!list.is_array()) continue;
            for (const auto& entry : list) {
                if (entry.is_string()) error.details[field].push_back(entry.get<std::string>());
            }
        }
    }
    return error;
}

// Gives an empty string for a missing, null or non-text field. JSON's own value() would throw on a
// null that is present, which here would fail the whole reply.
std::string TextOr(const nlohmann::json& object, const char* field)
{
    const auto found = object.find(field);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

std::string Error::Report() const { return fmt::format("{0} ({1}): {2}", name, number, message); }

// Joins entries with commas and fields with semicolons: two entries a and b for name and one entry
// c for email could read "name: a, b; email: c".
std::string Error::DetailsText() const
{
    std::string text;
    for (const auto& [field, entries] : details) {
        if (!text.empty()) text += "; ";
        text += field + ": " + fmt::format("{}", fmt::join(entries, ", "));
    }
    return text;
}

// Post appends paths straight to the base URL, so trailing slashes are cut and the path brings its
// own. A base ending in two slashes loses both.
BackendClient::BackendClient(web::WebClient& web, Settings settings) : web_(web), settings_(std::move(settings))
{
    while (!settings_.baseUrl.empty() && settings_.baseUrl.back() == '/') settings_.baseUrl.pop_back();
}

// Returns 16 random bytes as hex text, or an empty string when libsodium cannot start, which
// callers must check for. Calling sodium_init again is harmless: it then returns 1, and just
// negative values mean failure.
std::string BackendClient::NewRequestId()
{
    if (sodium_init() < 0) return {};
    std::string raw(16, '\0');
    randombytes_buf(raw.data(), raw.size());
    return ToHex(raw);
}

// The common path for all calls except CheckHealth. For a given reply onSuccess receives the inner
// "data" object, not the whole envelope; the reference is valid during the callback, so anything
// needed later must be copied out.
void BackendClient::Post(std::string_view path, nlohmann::json body, bool withTicket,
                         std::function<void(const nlohmann::json& data)> onSuccess, ErrorCallback onError)
{
    web::Request request;
    request.method = "POST";
    request.url = settings_.baseUrl + std::string(path);
    request.timeout = settings_.timeout;
    request.headers = {{"Content-Type", "application/json"}};
    if (withTicket) {
        if (sessionTicket_.empty()) {
            // Nothing is sent without a ticket. The error goes through the web client's Answer, so
            // the caller gets it by the same route as a reply.
            web_.Answer({}, [onError](const web::Response&) {
                if (onError) onError(ClientError(ErrorNumber::NotAuthenticated, "No backend login is in force."));
            });
            return;
        }
        request.headers.emplace_back(std::string(protocol::SESSION_HEADER), sessionTicket_);
    }
    // Strings in the body must be valid UTF-8, as dump throws on anything else.
    request.body = body.dump();
    // The callback holds this and may change the ticket, so the client must still exist when the
    // reply comes in.
    web_.Send(std::move(request), [this, onSuccess = std::move(onSuccess), onError = std::move(onError)](const web::Response& response) {
        if (!response.Ok()) {
            Error error = ErrorOfReply(response);
            // Other errors, such as a timeout, leave the ticket in force. It is cleared before
            // onError runs, so a callback that looks at the login state or logs in again starts
            // from the cleared state.
            if (error.number == static_cast<int>(ErrorNumber::NotAuthenticated) ||
                error.number == static_cast<int>(ErrorNumber::AccountBanned)) {
                sessionTicket_.clear(); // the login is over
            }
            if (onError) onError(error);
            return;
        }
        const nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
        // An Ok status is not enough: the reply must be an object with a "data" object inside,
        // even for calls that ignore its contents.
        if (reply.is_discarded() || !reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) {
            if (onError) onError(ClientError(ErrorNumber::InvalidReply, "The service's reply is not readable.", static_cast<int>(response.status)));
            return;
        }
        // The readers passed in use at() and get(), which throw on a missing field or wrong type.
        // Catching that here turns it into InvalidReply, so the readers need no checks for
        // required fields.
        try {
            if (onSuccess) onSuccess(reply["data"]);
        } catch (const nlohmann::json::exception& problem) {
            if (onError) onError(ClientError(ErrorNumber::InvalidReply, problem.what(), static_cast<int>(response.status)));
        }
    });
}

// Adds the fields common to every kind of login and sends without a ticket, since this call is
// what obtains one. The service is asked to create an account where there is none, and
// newlyCreated in the result tells whether it did.
void BackendClient::Login(std::string_view path, nlohmann::json body, bool getPlayerStatistics,
                          Callback<LoginResult> onSuccess, ErrorCallback onError)
{
    body["titleId"] = settings_.titleId;
    body["createAccount"] = true;
    if (getPlayerStatistics) body["infoRequest"] = {{"getPlayerStatistics", true}};
    Post(path, std::move(body), false,
         [this, onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             LoginResult result;
             result.playFabId = data.at("playFabId").get<std::string>();
             result.newlyCreated = data.value("newlyCreated", false);
             // The statistics stay unset when the reply has none, which differs from an empty
             // list. An entry lacking its name or value fails the login as an invalid reply.
             if (const auto info = data.find("infoResultPayload"); info != data.end() && info->contains("playerStatistics")) {
                 result.playerStatistics.emplace();
                 for (const auto& entry : info->at("playerStatistics")) {
                     result.playerStatistics->push_back({entry.at("statisticName").get<std::string>(), entry.at("value").get<std::int64_t>()});
                 }
             }
             // Stored after everything else has been read, so a malformed reply leaves the former
             // ticket untouched, and before onSuccess, so that callback can make calls needing a
             // ticket straight away.
             sessionTicket_ = data.at("sessionTicket").get<std::string>();
             result.sessionTicket = sessionTicket_;
             if (onSuccess) onSuccess(result);
         },
         std::move(onError));
}

void BackendClient::LoginWithDevice(const std::string& deviceId, const std::string& deviceSecret, bool getPlayerStatistics,
                                    Callback<LoginResult> onSuccess, ErrorCallback onError)
{
    // Nested pairs that each begin with a string become a JSON object, here with two members.
    Login(protocol::LOGIN_DEVICE, {{"deviceId", deviceId}, {"deviceSecret", deviceSecret}}, getPlayerStatistics,
          std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithSocial(const std::string& accessToken, bool getPlayerStatistics, Callback<LoginResult> onSuccess,
                                    ErrorCallback onError)
{
    // The double braces matter: one inner pair makes an object with one member, while single
    // braces would make an array of two strings.
    Login(protocol::LOGIN_SOCIAL, {{"accessToken", accessToken}}, getPlayerStatistics, std::move(onSuccess), std::move(onError));
}

void BackendClient::LoginWithGameCenter(const std::string& playerId, bool getPlayerStatistics, Callback<LoginResult> onSuccess,
                                        ErrorCallback onError)
{
    Login(protocol::LOGIN_GAME_CENTER, {{"playerId", playerId}}, getPlayerStatistics, std::move(onSuccess), std::move(onError));
}

void BackendClient::GetTitleData(const std::vector<std::string>& keys, Callback<std::map<std::string, std::string>> onSuccess,
                                 ErrorCallback onError)
{
    Post(protocol::TITLE_DATA, {{"keys", keys}}, true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             std::map<std::string, std::string> values;
             // There are two levels of "data": Post has unwrapped the outer one, and the inner one
             // maps keys to texts. Requested keys that the service leaves out are absent from the
             // map, and a value that is not text fails the whole call.
             for (const auto& [key, value] : data.at("data").items()) values[key] = value.get<std::string>();
             if (onSuccess) onSuccess(values);
         },
         std::move(onError));
}

void BackendClient::GetAccountInfo(Callback<AccountInfo> onSuccess, ErrorCallback onError)
{
    // An explicit empty object is sent as {}, whereas a default JSON value would be sent as null.
    Post(protocol::ACCOUNT_INFO, nlohmann::json::object(), true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             const nlohmann::json& info = data.at("accountInfo");
             AccountInfo account{info.at("playFabId").get<std::string>(), {}};
             // The title part is optional; without it, or without a name in it, the display name
             // stays empty and the call still succeeds.
             if (const auto title = info.find("titleInfo"); title != info.end() && title->is_object()) {
                 account.titleDisplayName = TextOr(*title, "displayName");
             }
             if (onSuccess) onSuccess(account);
         },
         std::move(onError));
}

void BackendClient::UpdateDisplayName(const std::string& name, Callback<std::string> onSuccess, ErrorCallback onError)
{
    Post(protocol::DISPLAY_NAME, {{"displayName", name}}, true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             // Passes on the name from the reply, not the one sent, so the caller sees what the
             // service reports.
             if (onSuccess) onSuccess(data.at("displayName").get<std::string>());
         },
         std::move(onError));
}

void BackendClient::LinkSocial(const std::string& accessToken, bool forceLink, std::function<void()> onSuccess, ErrorCallback onError)
{
    Post(protocol::LINK_SOCIAL, {{"accessToken", accessToken}, {"forceLink", forceLink}}, true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json&) {
             // The reply's contents are not read; reaching this point already means that the
             // service accepted the call.
             if (onSuccess) onSuccess();
         },
         std::move(onError));
}

void BackendClient::GetUserData(Callback<std::map<std::string, UserDataRecord>> onSuccess, ErrorCallback onError)
{
    Post(protocol::USER_DATA, nlohmann::json::object(), true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             std::map<std::string, UserDataRecord> records;
             for (const auto& [key, record] : data.at("data").items()) {
                 // The value is required, while a missing permission becomes empty text and a
                 // missing lastUpdated becomes 0.
                 records[key] = {record.at("value").get<std::string>(), TextOr(record, "permission"),
                                 record.value("lastUpdated", std::int64_t{0})};
             }
             if (onSuccess) onSuccess(records);
         },
         std::move(onError));
}

void BackendClient::UpdateUserData(const std::map<std::string, std::string>& data, const std::string& permission,
                                   std::function<void()> onSuccess, ErrorCallback onError)
{
    // The map turns into a JSON object, and the one permission goes with all entries of the call;
    // different permissions need separate calls.
    Post(protocol::UPDATE_USER_DATA, {{"data", data}, {"permission", permission}}, true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json&) {
             if (onSuccess) onSuccess();
         },
         std::move(onError));
}

void BackendClient::UpdateStatistics(const std::vector<StatisticValue>& statistics, const std::optional<std::string>& requestId,
                                     std::function<void()> onSuccess, ErrorCallback onError)
{
    // Starting from array() makes an empty list go out as [] instead of null.
    nlohmann::json list = nlohmann::json::array();
    for (const StatisticValue& statistic : statistics) list.push_back({{"statisticName", statistic.name}, {"value", statistic.value}});
    nlohmann::json body = {{"statistics", list}};
    // Without an id the field is left out altogether. The id comes from the caller and is not made
    // here, so a repeated call can carry the same one.
    if (requestId) body["requestId"] = *requestId;
    Post(protocol::UPDATE_STATISTICS, std::move(body), true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json&) {
             if (onSuccess) onSuccess();
         },
         std::move(onError));
}

// Shared by both leaderboard calls and run inside Post's try block. Player id and display name may
// be missing and become empty, but a row without position or value throws and fails the whole
// list. Rows keep the order of the reply.
std::vector<LeaderboardEntry> BackendClient::Entries(const nlohmann::json& data) const
{
    std::vector<LeaderboardEntry> entries;
    for (const auto& row : data.at("leaderboard")) {
        entries.push_back({TextOr(row, "playFabId"), TextOr(row, "displayName"), row.at("position").get<int>(),
                           row.at("statValue").get<std::int64_t>()});
    }
    return entries;
}

void BackendClient::GetLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                                   Callback<std::vector<LeaderboardEntry>> onSuccess, ErrorCallback onError)
{
    Post(protocol::LEADERBOARD,
         {{"statisticName", statisticName}, {"startPosition", startPosition}, {"maxResultsCount", maxResultsCount}}, true,
         [this, onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             if (onSuccess) onSuccess(Entries(data));
         },
         std::move(onError));
}

void BackendClient::GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                               Callback<std::vector<LeaderboardEntry>> onSuccess, ErrorCallback onError)
{
    // The body names no player; the session ticket sent along is what identifies whose
    // surroundings are wanted.
    Post(protocol::LEADERBOARD_AROUND_PLAYER, {{"statisticName", statisticName}, {"maxResultsCount", maxResultsCount}}, true,
         [this, onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             if (onSuccess) onSuccess(Entries(data));
         },
         std::move(onError));
}

void BackendClient::GetContentDownloadUrl(const std::string& key, Callback<std::string> onSuccess, ErrorCallback onError)
{
    Post(protocol::CONTENT_URL, {{"key", key}}, true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             // A reply without the url throws here and reaches onError as InvalidReply.
             if (onSuccess) onSuccess(data.at("url").get<std::string>());
         },
         std::move(onError));
}

void BackendClient::GetMultiplayerToken(const std::string& appId, Callback<std::string> onSuccess, ErrorCallback onError)
{
    Post(protocol::MULTIPLAYER_TOKEN, {{"appId", appId}}, true,
         [onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
             if (onSuccess) onSuccess(data.at("token").get<std::string>());
         },
         std::move(onError));
}

// Bypasses Post, so it needs no login, reads no body and leaves the ticket alone whatever the
// outcome. A timeout or an HTTP error simply reports false, without saying which it was.
void BackendClient::CheckHealth(std::function<void(bool reachable)> onDone)
{
    web::Request request;
    request.url = settings_.baseUrl + std::string(protocol::HEALTH);
    // Caps the wait at five seconds: a setting of 30 seconds becomes 5, while one of 2 seconds
    // stays 2.
    request.timeout = std::min(settings_.timeout, std::chrono::milliseconds(5000));
    web_.Send(std::move(request), [onDone = std::move(onDone)](const web::Response& response) {
        if (onDone) onDone(response.Ok());
    });
}

} // namespace backend
