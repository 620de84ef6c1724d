/*
 * Exchanges an identity secret for an access token and later turns that token back into a user.
 * SocialLogin writes the user and the token in one job on the write queue; SocialUserOfToken looks
 * a token up, and SocialMe builds its answer on that. Identities and tokens are stored and
 * searched as SHA-256 hashes, so the login reply is the one place where the token appears in
 * clear.
 */
#include "server/backend/Routes.h"
#include "server/backend/SocialProvider.h"

#include <fmt/format.h>
#include <httplib.h>

namespace server {

namespace {

constexpr std::size_t MAX_FIRST_NAME_BYTES = 50;

// The social network's login: the device's social identity (a secret the social SDK keeps) logs
// in and gets an access token with the permissions asked for. A new identity makes a new social
// user with the first name given.
nlohmann::json SocialLogin(Call& call)
{
    const std::string identity = RequireString(call.body, "identity", 128);
    // 32 hex digits make 128 bits; the reader above allows up to 128 digits, which is 512 bits.
    if (identity.size() < 32 || !IsHex(identity)) Refuse(ErrorNumber::InvalidParams, "Field identity: at least 128 bits in hex.");
    std::string firstName = OptionalString(call.body, "firstName", MAX_FIRST_NAME_BYTES).value_or("");
    for (char& c : firstName) {
        // Without the cast, UTF-8 bytes from 0x80 on would be negative where char is signed, and
        // would be replaced like control characters.
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    nlohmann::json permissions = nlohmann::json::array({"public_profile"});

    return call.Write([&](Database& db) {
        std::string userId;
        {
            // The inner block ends this query before the inserts begin.
            Query known = db.Prepare("SELECT id FROM social_users WHERE identity_hash = ?");
            // The hash covers the hex text as sent, so the same digits in another letter case
            // belong to another user.
            known.BindBlob(1, Sha256(identity));
            if (known.Step()) userId = known.Text(0);
        }
        // A known identity keeps the first name stored at its first login; the one sent now is
        // ignored.
        if (userId.empty()) {
            userId = RandomHex(8);
            db.Prepare("INSERT INTO social_users(id, identity_hash, first_name) VALUES(?, ?, ?)")
                .Bind(1, userId)
                .BindBlob(2, Sha256(identity))
                .Bind(3, firstName)
                .Run();
        }
        // Each login adds a token and leaves the user's earlier ones in place.
        const std::string token = RandomHex(32);
        const std::int64_t expires = NowSeconds() + call.core.config().socialTokenLifetime.count();
        db.Prepare("INSERT INTO social_tokens(token_hash, social_user_id, expires) VALUES(?, ?, ?)")
            .BindBlob(1, Sha256(token))
            .Bind(2, userId)
            .Bind(3, expires)
            .Run();
        return nlohmann::json{{"access_token", token}, {"user_id", userId}, {"expires", expires}, {"permissions", permissions}};
    });
}

} // namespace

std::optional<std::string> SocialUserOfToken(Database& db, std::string_view accessToken)
{
    if (accessToken.empty()) return std::nullopt;
    Query query = db.Prepare("SELECT social_user_id, expires FROM social_tokens WHERE token_hash = ?");
    query.BindBlob(1, Sha256(accessToken));
    // Unknown and expired tokens give the same empty result, so callers cannot tell them apart.
    if (!query.Step() || query.Int(1) < NowSeconds()) return std::nullopt;
    return query.Text(0);
}

SocialReply SocialMe(Database& db, const httplib::Request& request)
{
    const std::string authorization = request.get_header_value("Authorization");
    constexpr std::string_view bearer = "Bearer ";
    // The view points into the local header text, which outlives the call. Without the exact
    // prefix no lookup is made and the reply is the same 401 as for a bad token.
    const std::optional<std::string> user =
        authorization.starts_with(bearer) ? SocialUserOfToken(db, std::string_view(authorization).substr(bearer.size()))
                                          : std::nullopt;
    if (!user) return {401, {{"error", {{"message", "Invalid OAuth access token."}, {"type", "OAuthException"}}}}};
    Query query = db.Prepare("SELECT first_name FROM social_users WHERE id = ?");
    query.Bind(1, *user);
    nlohmann::json reply = {{"id", *user}};
    const std::string fields = request.get_param_value("fields");
    // The query runs only when the field is asked for. If the user's row is missing, the reply
    // holds the id alone.
    if (fields.find("first_name") != std::string::npos && query.Step()) reply["first_name"] = query.Text(0);
    return {200, reply};
}

// SocialMe is not in the table because it sets its own status and body instead of returning a
// handler's data.
RouteTable SocialProviderRoutes() { return {{protocol::SOCIAL_LOGIN, SocialLogin}}; }

} // namespace server
