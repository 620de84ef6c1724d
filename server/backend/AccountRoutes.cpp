/*
 * Answers the account calls: logins by device or social account, account details, display name and
 * social link. A login checks the title, looks up the account by its key and passes the result to
 * LoginOrCreate, which makes an account if the request allows it and ends in LoginReply, where the
 * session opens. Lookup, creation and session share one write. Refusals leave by way of Refuse,
 * and the code after such a call relies on it not returning.
 */
#include "server/backend/DisplayNames.h"
#include "server/backend/Routes.h"

#include <httplib.h>
#include <sodium.h>

namespace server {

namespace {

// The logins call this first, so a wrong title is refused before the credentials are looked at.
void CheckTitle(Call& call)
{
    if (RequireString(call.body, "titleId", 64) != call.core.config().titleId) {
        Refuse(ErrorNumber::InvalidTitleId, "Unknown title.");
    }
}

// A missing infoRequest, or one that is not an object, counts as no and does not fail the login.
bool WantsStatistics(const nlohmann::json& body)
{
    const auto info = body.find("infoRequest");
    return info != body.end() && info->is_object() && OptionalBool(*info, "getPlayerStatistics", false);
}

// The new row has no login tied to it yet. Call it inside the write that also stores the login's
// key, or the account cannot be found again by that login.
std::string CreateAccount(Database& db)
{
    const std::string id = NewAccountId();
    db.Prepare("INSERT INTO accounts(id, created) VALUES(?, ?)").Bind(1, id).Bind(2, NowSeconds()).Run();
    return id;
}

// Runs before the session is opened, so a banned account gets no ticket. A login row pointing to
// an account that does not exist is refused separately.
void RefuseBanned(Database& db, const std::string& accountId)
{
    Query query = db.Prepare("SELECT banned FROM accounts WHERE id = ?");
    query.Bind(1, accountId);
    if (!query.Step()) Refuse(ErrorNumber::AccountNotFound, "The account does not exist.");
    if (query.Int(0) != 0) Refuse(ErrorNumber::AccountBanned, "The account is banned.");
}

// Opens the session and builds the login reply, inside the login's write.
nlohmann::json LoginReply(Call& call, Database& db, const std::string& accountId, bool newlyCreated)
{
    RefuseBanned(db, accountId);
    nlohmann::json reply = {{"playFabId", accountId},
                            {"sessionTicket", call.core.OpenSession(db, accountId)},
                            {"newlyCreated", newlyCreated}};
    if (WantsStatistics(call.body)) {
        reply["infoResultPayload"] = {{"playerStatistics", PlayerStatistics(db, accountId)}};
    }
    return reply;
}

// The login of a known account, or of a new one that `bindLogin` ties to the login's key, then
// the reply.
template <class BindLogin>
nlohmann::json LoginOrCreate(Call& call, Database& db, std::string accountId, const char* noAccount, BindLogin&& bindLogin)
{
    // An empty id is the callers' sign that the login's key was not found. A known account skips
    // creation, whatever createAccount says.
    const bool newlyCreated = accountId.empty();
    if (newlyCreated) {
        // Creation has to be asked for: without createAccount an unknown key is refused and no row
        // is written.
        if (!OptionalBool(call.body, "createAccount", false)) Refuse(ErrorNumber::AccountNotFound, noAccount);
        accountId = CreateAccount(db);
        bindLogin(accountId);
    }
    return LoginReply(call, db, accountId, newlyCreated);
}

// The device id finds the account and the secret proves the right to it. Only the secret's hash is
// stored, so the secret given is hashed before comparing.
nlohmann::json LoginWithDevice(Call& call)
{
    CheckTitle(call);
    const std::string deviceId = RequireString(call.body, "deviceId", 64);
    const std::string secret = RequireString(call.body, "deviceSecret", 128);
    if (deviceId.empty() || !IsPlainToken(deviceId, "-_")) Refuse(ErrorNumber::InvalidParams, "Field deviceId: not a device id.");
    // A hex digit holds 4 bits, so 32 digits make the 128 bits required.
    if (secret.size() < 32 || !IsHex(secret)) Refuse(ErrorNumber::InvalidParams, "Field deviceSecret: at least 128 bits in hex.");
    return call.Write([&](Database& db) {
        std::string accountId;
        {
            // The enclosing block ends this query before LoginOrCreate starts to write.
            Query known = db.Prepare("SELECT account_id, secret_hash FROM device_logins WHERE device_id = ?");
            known.Bind(1, deviceId);
            if (known.Step()) {
                const std::string stored = known.Text(1);
                const std::string given = Sha256(secret);
                // sodium_memcmp reads the same number of bytes from both sides, so the sizes are
                // compared first. Its time does not depend on where the first difference lies. A
                // mismatch is refused even with createAccount set, so a known device id is never
                // bound to a second account here.
                if (stored.size() != given.size() || sodium_memcmp(stored.data(), given.data(), given.size()) != 0) {
                    Refuse(ErrorNumber::InvalidDeviceCredentials, "The device's credential does not match.");
                }
                accountId = known.Text(0);
            }
        }
        return LoginOrCreate(call, db, accountId, "No account for this device.", [&](const std::string& created) {
            db.Prepare("INSERT INTO device_logins(device_id, account_id, secret_hash) VALUES(?, ?, ?)")
                .Bind(1, deviceId)
                .Bind(2, created)
                .BindBlob(3, Sha256(secret))
                .Run();
        });
    });
}

// The link is keyed by the user behind the token, not by the token itself, so a later token of the
// same user leads to the same account.
nlohmann::json LoginWithSocial(Call& call)
{
    CheckTitle(call);
    const std::string token = RequireString(call.body, "accessToken", 256);
    return call.Write([&](Database& db) {
        const std::optional<std::string> socialUser = SocialUserOfToken(db, token);
        if (!socialUser) Refuse(ErrorNumber::InvalidSocialToken, "The social network's token is not valid.");
        std::string accountId;
        {
            Query linked = db.Prepare("SELECT account_id FROM social_links WHERE social_user_id = ?");
            linked.Bind(1, *socialUser);
            if (linked.Step()) accountId = linked.Text(0);
        }
        return LoginOrCreate(call, db, accountId, "No account for this social account.", [&](const std::string& created) {
            db.Prepare("INSERT INTO social_links(social_user_id, account_id) VALUES(?, ?)").Bind(1, *socialUser).Bind(2, created).Run();
        });
    });
}

// No game-centre identity can be verified on this platform, so none is accepted.
nlohmann::json LoginWithGameCenter(Call& call)
{
    CheckTitle(call);
    Refuse(ErrorNumber::NotSupported, "Game-centre logins are not supported on this platform.");
}

nlohmann::json AccountInfo(Call& call)
{
    const std::string accountId = call.Account();
    Query query = call.db->Prepare("SELECT created, display_name FROM accounts WHERE id = ?");
    query.Bind(1, accountId);
    if (!query.Step()) Refuse(ErrorNumber::AccountNotFound, "The account does not exist.");
    // An account without a name yields a JSON null, so displayName is present in the reply either
    // way.
    nlohmann::json name = query.IsNull(1) ? nlohmann::json() : nlohmann::json(query.Text(1));
    return {{"accountInfo", {{"playFabId", accountId}, {"created", query.Int(0)}, {"titleInfo", {{"displayName", name}}}}}};
}

nlohmann::json UpdateDisplayName(Call& call)
{
    const std::string accountId = call.Account();
    std::string problem;
    const std::optional<std::string> name = CheckDisplayName(RequireString(call.body, "displayName", 200), problem);
    // Thrown directly instead of through Refuse so that the reply can also carry the problem under
    // the field's name.
    if (!name) throw ApiError{ErrorNumber::InvalidDisplayName, "The name is not allowed: " + problem, {{"displayName", {problem}}}};
    const std::string key = DisplayNameKey(*name);

    return call.Write([&](Database& db) {
        {
            // Names are compared by key, not by spelling. The caller's own row is left out, so a
            // player can save the same name again or another spelling with the same key. The check
            // shares one write with the update that depends on it.
            Query taken = db.Prepare("SELECT id FROM accounts WHERE display_name_key = ? AND id <> ?");
            taken.Bind(1, key).Bind(2, accountId);
            if (taken.Step()) Refuse(ErrorNumber::NameNotAvailable, "Name not available.");
        }
        db.Prepare("UPDATE accounts SET display_name = ?, display_name_key = ? WHERE id = ?")
            .Bind(1, *name)
            .Bind(2, key)
            .Bind(3, accountId)
            .Run();
        return nlohmann::json{{"displayName", *name}};
    });
}

// Keeps one social account per player account and the reverse. forceLink only settles who holds
// the social account; it does not replace a different link the caller already has.
nlohmann::json LinkSocial(Call& call)
{
    const std::string accountId = call.Account();
    const std::string token = RequireString(call.body, "accessToken", 256);
    const bool force = OptionalBool(call.body, "forceLink", false);
    return call.Write([&](Database& db) {
        const std::optional<std::string> socialUser = SocialUserOfToken(db, token);
        if (!socialUser) Refuse(ErrorNumber::InvalidSocialToken, "The social network's token is not valid.");
        {
            Query own = db.Prepare("SELECT social_user_id FROM social_links WHERE account_id = ?");
            own.Bind(1, accountId);
            if (own.Step()) {
                // Repeating a link that exists succeeds and changes nothing.
                if (own.Text(0) == *socialUser) return nlohmann::json::object(); // linked already
                Refuse(ErrorNumber::AccountAlreadyLinked, "This account already has a social account linked.");
            }
        }
        {
            Query holder = db.Prepare("SELECT account_id FROM social_links WHERE social_user_id = ?");
            holder.Bind(1, *socialUser);
            // The holder can only be another account here, as the caller's own link was dealt with
            // above.
            if (holder.Step() && !force) {
                Refuse(ErrorNumber::LinkedAccountAlreadyClaimed, "The social account belongs to another account.");
            }
        }
        // A forced link takes the social account from whichever account held it.
        db.Prepare("DELETE FROM social_links WHERE social_user_id = ?").Bind(1, *socialUser).Run();
        // At this point neither side has a link. If A held the social account and B forces the
        // link, A's row is gone and B's is added; A's account itself remains.
        db.Prepare("INSERT INTO social_links(social_user_id, account_id) VALUES(?, ?)").Bind(1, *socialUser).Bind(2, accountId).Run();
        return nlohmann::json::object();
    });
}

} // namespace

RouteTable AccountRoutes()
{
    return {
        {protocol::LOGIN_DEVICE, LoginWithDevice},       {protocol::LOGIN_SOCIAL, LoginWithSocial},
        {protocol::LOGIN_GAME_CENTER, LoginWithGameCenter}, {protocol::ACCOUNT_INFO, AccountInfo},
        {protocol::DISPLAY_NAME, UpdateDisplayName},     {protocol::LINK_SOCIAL, LinkSocial},
    };
}

} // namespace server
