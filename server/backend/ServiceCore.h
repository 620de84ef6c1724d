#pragma once

// What every request handler of the service shares: its configuration, the database connections,
// the error a handler throws to refuse a request, JSON field readers that check type and size,
// the session check, and the hashing and random ids.

#include "platform/backend/BackendProtocol.h"
#include "server/backend/Database.h"
#include "server/backend/WriteQueue.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace httplib {
struct Request;
}

namespace server {

struct ServiceConfig {
    std::filesystem::path databaseFile;
    std::string bindAddress = "127.0.0.1";
    int port = 0; // 0: any free port
    int threads = 64; // connections served at once (each client keeps one)
    // Content files served by key: first the uploaded ones in the database, then
    // <contentDirectory>/<key>, then the fixed map (the game's shipped tables when embedded).
    std::optional<std::filesystem::path> contentDirectory;
    std::map<std::string, std::filesystem::path> contentFiles;
    // Title data written at start for every key the database does not hold yet.
    std::map<std::string, std::string> defaultTitleData;
    std::string secret; // SECRET_BYTES bytes: the multiplayer tokens' HMAC key
    std::string titleId = "ZV2";
    std::chrono::seconds sessionLifetime{24 * 3600};
    std::chrono::seconds multiplayerTokenLifetime{3600};
    std::chrono::seconds socialTokenLifetime{60 * 24 * 3600};
};

using backend::protocol::ErrorNumber;
namespace protocol = backend::protocol;

// Thrown by a handler to refuse a request; becomes the error reply.
struct ApiError {
    ErrorNumber number;
    std::string message;
    std::map<std::string, std::vector<std::string>> details;
};

int HttpCodeOf(ErrorNumber number);

class ServiceCore {
public:
    explicit ServiceCore(ServiceConfig config);

    const ServiceConfig& config() const { return config_; }
    DatabasePool& pool() { return pool_; }
    WriteQueue& writes() { return writes_; }

    // The account of the request's session ticket; NotAuthenticated when it is missing, unknown
    // or expired, AccountBanned when the account was banned since.
    std::string Authenticate(Database& db, const httplib::Request& request) const;
    // A new session for the account; the ticket's hash is stored, the ticket returned.
    std::string OpenSession(Database& db, const std::string& accountId) const;

private:
    ServiceConfig config_;
    DatabasePool pool_;
    WriteQueue writes_;
};

// ---- Small helpers ----

std::int64_t NowSeconds();
std::string RandomHex(std::size_t bytes);
// Account ids: 16 upper-case hex digits.
std::string NewAccountId();
// SHA-256 of the text, as raw bytes (for storing secrets).
std::string Sha256(std::string_view text);

// JSON body of a request: an object, or InvalidParams.
nlohmann::json ParseBody(const httplib::Request& request);
// Field readers: InvalidParams naming the field when absent (Require...), of the wrong type or
// longer than maxBytes.
std::string RequireString(const nlohmann::json& body, const char* field, std::size_t maxBytes);
std::optional<std::string> OptionalString(const nlohmann::json& body, const char* field, std::size_t maxBytes);
std::int64_t RequireInteger(const nlohmann::json& body, const char* field);
std::optional<std::int64_t> OptionalInteger(const nlohmann::json& body, const char* field);
bool OptionalBool(const nlohmann::json& body, const char* field, bool fallback);
// True when every character is one of [A-Za-z0-9] or in `extra`.
bool IsPlainToken(std::string_view text, std::string_view extra = "");
bool IsHex(std::string_view text);

[[noreturn]] void Refuse(ErrorNumber number, std::string message);

} // namespace server
