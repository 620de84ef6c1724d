/*
 * Answers the game's requests for title data, per-player data, content addresses and multiplayer
 * tokens. Each handler asks for the caller's account first, then checks its fields, and works on
 * the database connection leased for that call. Its returned object becomes the "data" member of
 * the reply, while Refuse leaves the handler with an error reply. Changes to player data go
 * through call.Write, and the other handlers only read.
 */
#include "platform/backend/MultiplayerToken.h"
#include "server/backend/ContentStore.h"
#include "server/backend/Routes.h"

#include <fmt/format.h>
#include <httplib.h>

namespace server {

namespace {

// Applied when player data is written; the reads return whatever keys are stored.
bool IsDataKey(std::string_view key) { return !key.empty() && key.size() <= 64 && IsPlainToken(key, "_-."); }

nlohmann::json TitleData(Call& call)
{
    // The id is not used, since title data is the same for every account.
    call.Account();
    nlohmann::json data = nlohmann::json::object();
    const auto keys = call.body.find("keys");
    // A missing or null list means everything, while an empty list falls through to the loop and
    // returns an empty object.
    if (keys == call.body.end() || keys->is_null()) {
        Query all = call.db->Prepare("SELECT key, value FROM title_data ORDER BY key");
        while (all.Step()) data[all.Text(0)] = all.Text(1);
        return {{"data", data}};
    }
    if (!keys->is_array() || keys->size() > 100) Refuse(ErrorNumber::InvalidParams, "Field keys: a list of up to 100 texts.");
    for (const nlohmann::json& key : *keys) {
        if (!key.is_string()) Refuse(ErrorNumber::InvalidParams, "Field keys: a list of texts.");
        // Declared inside the loop so that each query ends, and its cached statement is reset,
        // before the next round prepares the same SQL.
        Query one = call.db->Prepare("SELECT value FROM title_data WHERE key = ?");
        one.Bind(1, key.get<std::string>());
        // An unknown key is left out of the reply rather than refused, and a repeated key just
        // sets the same entry again.
        if (one.Step()) data[key.get<std::string>()] = one.Text(0);
    }
    return {{"data", data}};
}

nlohmann::json UserData(Call& call)
{
    const std::string self = call.Account();
    const std::string owner = OptionalString(call.body, "playFabId", 32).value_or(self);
    // Naming one's own id counts as self, so private entries are still returned.
    const bool publicOnly = owner != self;
    if (publicOnly) {
        // Without this check an unknown account would look like one that has no data.
        Query exists = call.db->Prepare("SELECT 1 FROM accounts WHERE id = ?");
        exists.Bind(1, owner);
        if (!exists.Step()) Refuse(ErrorNumber::AccountNotFound, "The account does not exist.");
    }
    nlohmann::json data = nlohmann::json::object();
    Query rows = call.db->Prepare("SELECT key, value, permission, updated FROM user_data WHERE account_id = ? ORDER BY key");
    rows.Bind(1, owner);
    while (rows.Step()) {
        if (publicOnly && rows.Text(2) != "Public") continue;
        data[rows.Text(0)] = {{"value", rows.Text(1)}, {"permission", rows.Text(2)}, {"lastUpdated", rows.Int(3)}};
    }
    return {{"data", data}};
}

nlohmann::json UpdateUserData(Call& call)
{
    const std::string accountId = call.Account();
    // One permission covers every key written by the update. Rewriting a Public key without this
    // field turns it Private, because the upsert below replaces the permission too.
    const std::string permission = OptionalString(call.body, "permission", 16).value_or("Private");
    if (permission != "Public" && permission != "Private") Refuse(ErrorNumber::InvalidParams, "Field permission: Public or Private.");
    const auto data = call.body.find("data");
    if (data == call.body.end() || !data->is_object()) Refuse(ErrorNumber::InvalidParams, "Field data: an object of texts.");
    // Removals count here as well, since a null value is still an entry of the object.
    if (data->size() > protocol::MAX_USER_DATA_KEYS_PER_UPDATE) {
        Refuse(ErrorNumber::DataTooLarge, fmt::format("At most {0} keys per update.", protocol::MAX_USER_DATA_KEYS_PER_UPDATE));
    }
    // All entries are checked before the first write, so a bad one is refused before any row is
    // touched.
    for (const auto& [key, value] : data->items()) {
        if (!IsDataKey(key)) Refuse(ErrorNumber::InvalidParams, "A data key is 1 to 64 letters, digits, '_', '-' or '.'.");
        if (!value.is_null() && !value.is_string()) Refuse(ErrorNumber::InvalidParams, "Data values are texts (null removes a key).");
        if (value.is_string() && value.get_ref<const std::string&>().size() > protocol::MAX_USER_DATA_VALUE_BYTES) {
            Refuse(ErrorNumber::DataTooLarge, fmt::format("A value holds at most {0} bytes.", protocol::MAX_USER_DATA_VALUE_BYTES));
        }
    }

    return call.Write([&](Database& db) {
        for (const auto& [key, value] : data->items()) {
            if (value.is_null()) {
                // Removing a key that is not stored deletes no row and is not an error.
                db.Prepare("DELETE FROM user_data WHERE account_id = ? AND key = ?").Bind(1, accountId).Bind(2, key).Run();
                continue;
            }
            db.Prepare("INSERT INTO user_data(account_id, key, value, permission, updated) VALUES(?, ?, ?, ?, ?) "
                       "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value, permission = excluded.permission, "
                       "updated = excluded.updated")
                .Bind(1, accountId)
                .Bind(2, key)
                .Bind(3, value.get_ref<const std::string&>())
                .Bind(4, permission)
                .Bind(5, NowSeconds())
                .Run();
        }
        // Counted after the writes because replaced keys add nothing and removed ones make room:
        // with 3 keys stored, removing one and adding one still gives 3. Refusing here depends on
        // Write rolling back the rows above when an exception leaves it.
        Query count = db.Prepare("SELECT COUNT(*) FROM user_data WHERE account_id = ?");
        count.Bind(1, accountId);
        if (count.Step() && count.Int(0) > protocol::MAX_USER_DATA_KEYS) {
            Refuse(ErrorNumber::DataTooLarge, fmt::format("A player keeps at most {0} keys.", protocol::MAX_USER_DATA_KEYS));
        }
        return nlohmann::json::object();
    });
}

nlohmann::json ContentUrl(Call& call)
{
    call.Account();
    const std::string key = RequireString(call.body, "key", 200);
    if (!IsContentKey(key)) Refuse(ErrorNumber::InvalidContentKey, "Not a content key.");
    // The same lookup as the download itself, so a missing file is reported here instead of after
    // the client follows the address.
    if (!LoadContent(call.core, *call.db, key)) Refuse(ErrorNumber::ContentNotFound, fmt::format("No content {0}.", key));
    // The address of the same service as the client reached it.
    std::string host = call.http.get_header_value("Host");
    // The header goes into the address as it came, so one with other characters, such as '/', is
    // replaced. The fallback takes the port the connection arrived on, which also holds when the
    // configured port is 0.
    if (host.empty() || !IsPlainToken(host, ".:-[]")) host = fmt::format("{0}:{1}", call.core.config().bindAddress, call.http.local_port);
    return {{"url", fmt::format("http://{0}{1}{2}", host, protocol::CONTENT_FILES, key)}};
}

nlohmann::json MultiplayerToken(Call& call)
{
    const std::string accountId = call.Account();
    const std::string appId = RequireString(call.body, "appId", 64);
    if (appId.empty() || !IsPlainToken(appId, "-_.")) Refuse(ErrorNumber::InvalidParams, "Field appId: not an application id.");
    // In seconds, and the same number goes to the token and the reply: at 1000 with a lifetime of
    // 3600 both carry 4600.
    const std::int64_t expires = NowSeconds() + call.core.config().multiplayerTokenLifetime.count();
    return {{"token", backend::IssueMultiplayerToken(call.core.config().secret, accountId, expires, appId)}, {"expires", expires}};
}

} // namespace

// The service registers each pair as a POST route, so a new handler has to be listed here to be
// reached.
RouteTable DataRoutes()
{
    return {
        {protocol::TITLE_DATA, TitleData},         {protocol::USER_DATA, UserData},
        {protocol::UPDATE_USER_DATA, UpdateUserData}, {protocol::CONTENT_URL, ContentUrl},
        {protocol::MULTIPLAYER_TOKEN, MultiplayerToken},
    };
}

} // namespace server
