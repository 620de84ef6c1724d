/*
 * Prepares the service's database at start and gives the request handlers their session check,
 * body and field readers, hashing and random ids. Refusals travel as a thrown ApiError, so a
 * reader either returns a usable value or does not return. OpenSession hands out a ticket in clear
 * and stores its hash, and Authenticate finds the session by hashing what the client sends, so
 * both must hash the same text. The readers for required fields are built on the optional ones.
 */
#include "server/backend/ServiceCore.h"

#include "platform/backend/MultiplayerToken.h"

#include <fmt/format.h>
#include <httplib.h>
#include <sodium.h>

#include <algorithm>

namespace server {

// Numbers not listed become 400, which blames the client; a new error of another kind needs its
// own case.
int HttpCodeOf(ErrorNumber number)
{
    switch (number) {
    case ErrorNumber::AccountBanned: return 403;
    case ErrorNumber::InvalidDeviceCredentials:
    case ErrorNumber::InvalidSocialToken:
    case ErrorNumber::NotAuthenticated: return 401;
    case ErrorNumber::ContentNotFound:
    case ErrorNumber::NotFound: return 404;
    case ErrorNumber::InternalServerError: return 500;
    default: return 400;
    }
}

// The members are initialised in the order of their declaration, so config_ must stay first: the
// other two read the file name from it, and the parameter has been moved from by then. A thread
// count of 0 or less still gives a pool of one.
ServiceCore::ServiceCore(ServiceConfig config)
    : config_(std::move(config)), pool_(config_.databaseFile, std::max(1, config_.threads)), writes_(config_.databaseFile)
{
    // sodium_init returns 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) throw DatabaseError("the cryptography library could not start");
    auto db = pool_.Acquire();
    Database::Transaction transaction(*db);
    for (const auto& [key, value] : config_.defaultTitleData) {
        // A default changed later has no effect on a database that already holds the key.
        db->Prepare("INSERT INTO title_data(key, value) VALUES(?, ?) ON CONFLICT(key) DO NOTHING")
            .Bind(1, key)
            .Bind(2, value)
            .Run();
    }
    // Sessions and request ids past any use.
    db->Prepare("DELETE FROM sessions WHERE expires < ?").Bind(1, NowSeconds()).Run();
    // Request ids are kept for 30 days, 2,592,000 seconds. Once its row is gone, a repeated id
    // counts as new.
    db->Prepare("DELETE FROM statistic_requests WHERE created < ?").Bind(1, NowSeconds() - 30 * 24 * 3600).Run();
    db->Prepare("DELETE FROM social_tokens WHERE expires < ?").Bind(1, NowSeconds()).Run();
    transaction.Commit();
}

std::string ServiceCore::Authenticate(Database& db, const httplib::Request& request) const
{
    const std::string ticket = request.get_header_value(std::string(protocol::SESSION_HEADER));
    // Tickets made by OpenSession have 64 characters; the upper limit keeps oversized header
    // values from being hashed.
    if (ticket.empty() || ticket.size() > 128) Refuse(ErrorNumber::NotAuthenticated, "No session ticket.");
    Query query = db.Prepare(
        "SELECT s.account_id, s.expires, a.banned FROM sessions s JOIN accounts a ON a.id = s.account_id "
        "WHERE s.ticket_hash = ?");
    query.BindBlob(1, Sha256(ticket));
    // The expiry is tested here because the clean-up at start cannot remove sessions that expire
    // later. A ticket still holds during the very second of its expiry.
    if (!query.Step() || query.Int(1) < NowSeconds()) {
        Refuse(ErrorNumber::NotAuthenticated, "The session ticket is unknown or expired.");
    }
    // The ban is read from the account on each call, so it also stops sessions opened before it.
    if (query.Int(2) != 0) Refuse(ErrorNumber::AccountBanned, "The account is banned.");
    return query.Text(0);
}

std::string ServiceCore::OpenSession(Database& db, const std::string& accountId) const
{
    // 32 random bytes give 64 hex digits. The hash below covers those digits, not the raw bytes,
    // since the digits are what the client sends back.
    const std::string ticket = RandomHex(32);
    db.Prepare("INSERT INTO sessions(ticket_hash, account_id, expires) VALUES(?, ?, ?)")
        .BindBlob(1, Sha256(ticket))
        .Bind(2, accountId)
        .Bind(3, NowSeconds() + config_.sessionLifetime.count())
        .Run();
    return ticket;
}

// ---- Helpers ----

std::int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The text is twice as long as the number of random bytes asked for.
std::string RandomHex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    return backend::ToHex(raw);
}

std::string NewAccountId()
{
    std::string id = RandomHex(8);
    // std::toupper needs a value in the range of unsigned char, hence the parameter type.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

// The 32 result bytes can hold any value, zero included, so the hash is bound as a blob and not as
// text.
std::string Sha256(std::string_view text)
{
    std::string hash(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(hash.data()), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size());
    return hash;
}

void Refuse(ErrorNumber number, std::string message) { throw ApiError{number, std::move(message), {}}; }

nlohmann::json ParseBody(const httplib::Request& request)
{
    // With exceptions turned off, a syntax error gives a discarded value, which is tested below.
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    // An empty body is not valid JSON, but it counts as an object without fields, so requests that
    // need no parameters may omit it.
    if (request.body.empty()) body = nlohmann::json::object();
    if (body.is_discarded() || !body.is_object()) Refuse(ErrorNumber::InvalidParams, "The request body is not a JSON object.");
    return body;
}

namespace {

// Gives the problem twice: in the message for reading, and in the details under the field's name.
[[noreturn]] void BadField(const char* field, std::string problem)
{
    throw ApiError{ErrorNumber::InvalidParams, fmt::format("Field {0}: {1}.", field, problem), {{field, {problem}}}};
}

} // namespace

// An explicit null counts as absent. The size limit applies to the decoded text in bytes.
std::optional<std::string> OptionalString(const nlohmann::json& body, const char* field, std::size_t maxBytes)
{
    const auto found = body.find(field);
    if (found == body.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) BadField(field, "must be a text");
    std::string text = found->get<std::string>();
    if (text.size() > maxBytes) BadField(field, fmt::format("longer than {0} bytes", maxBytes));
    return text;
}

std::string RequireString(const nlohmann::json& body, const char* field, std::size_t maxBytes)
{
    std::optional<std::string> text = OptionalString(body, field, maxBytes);
    // BadField does not return, so the value below is present.
    if (!text) BadField(field, "is missing");
    return *text;
}

std::optional<std::int64_t> OptionalInteger(const nlohmann::json& body, const char* field)
{
    const auto found = body.find(field);
    if (found == body.end() || found->is_null()) return std::nullopt;
    // A number written with a fraction, such as 5.0, is refused even when it is whole.
    if (!found->is_number_integer()) BadField(field, "must be an integer");
    return found->get<std::int64_t>();
}

std::int64_t RequireInteger(const nlohmann::json& body, const char* field)
{
    std::optional<std::int64_t> value = OptionalInteger(body, field);
    if (!value) BadField(field, "is missing");
    return *value;
}

bool OptionalBool(const nlohmann::json& body, const char* field, bool fallback)
{
    const auto found = body.find(field);
    if (found == body.end() || found->is_null()) return fallback;
    if (!found->is_boolean()) BadField(field, "must be true or false");
    return found->get<bool>();
}

// True for an empty text, so callers that need at least one character test for that themselves.
bool IsPlainToken(std::string_view text, std::string_view extra)
{
    return std::all_of(text.begin(), text.end(), [extra](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               extra.find(c) != std::string_view::npos;
    });
}

// The first test limits the text to letters and digits, whatever else FromHex might accept.
bool IsHex(std::string_view text) { return IsPlainToken(text) && backend::FromHex(text).has_value(); }

} // namespace server
