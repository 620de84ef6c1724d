/*
 * Moves the preferences tree between memory and one JSON file, with the social-login session kept
 * apart in a credential store. Save works on a copy of the tree: it puts the session in the store
 * first, then decides what the file may hold and writes it. Read goes the other way: it parses the
 * file over the caller's tree, then restores the in-memory ticket and prefers the store's session
 * to the file's. Failures are logged and reported through the result.
 */
#include "foundation/PlayerPreferencesFile.h"

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/JsonRecord.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <system_error>

PlayerPreferencesFile::PlayerPreferencesFile(std::filesystem::path folder, storage::FileOps ops)
    : folder_(std::move(folder)), ops_(ops), credentials_(folder_, ops)
{
}

std::string PlayerPreferencesFile::FilePath() const
{
    // The inner call turns "/{0}.json" into "/PlayerPrefs.json", so a folder "/data" gives
    // "/data/PlayerPrefs.json".
    return fmt::format("{0}{1}", folder_.string(), fmt::format(fmt::runtime(RESOURCES_PATH), JSON_FILE_NAME));
}

std::string PlayerPreferencesFile::Save(const PlayerPreferences& prefs)
{
    PlayerPreferences stored = prefs; // the skins are shared, only Settings is changed below
    const std::optional<std::string>& session = prefs.Settings.FacebookSessionJson;
    // Two empty optionals compare equal, so with no session in the tree and none in the store,
    // neither Set nor Remove is called. An unchanged session costs no store write either.
    bool inStore = credentials_.Get(FACEBOOK_SESSION_KEY) == session;
    if (!inStore) {
        inStore = session ? credentials_.Set(FACEBOOK_SESSION_KEY, *session) : credentials_.Remove(FACEBOOK_SESSION_KEY);
    }
    // The file gives up its copy of the session only once the store holds it; until then it keeps
    // what it had (an older file's session), and never gains a session it did not hold.
    stored.Settings.FacebookSessionJson = inStore ? std::string() : SessionInFile().value_or("");
    stored.Settings.PlayFabSessionToken = "";

    std::string text = PlayerPreferencesExtension::Serialize(stored);
    if (storage::WriteOutcome written = storage::WriteFileAtomic(FilePath(), text, ops_); !written) {
        engine::Log::Error("Failed saving Stats to disk. Error: {0}", written.error);
        return {};
    }
    engine::Log::Message("Save to file complete.");
    return text;
}

PlayerPreferencesFile::ReadResult PlayerPreferencesFile::Read(PlayerPreferences& prefs)
{
    const std::filesystem::path path = FilePath();
    storage::ReadOutcome read = storage::ReadTextFile(path);
    if (read.status == storage::ReadOutcome::Status::Missing) {
        // A missing file is no error: nothing is logged or backed up.
        return ReadResult::NoFile;
    }
    if (read.status == storage::ReadOutcome::Status::Failed) {
        engine::Log::Error("Failed reading {0}: {1}", path.string(), read.error);
        storage::KeepAsBackup(path);
        return ReadResult::Unreadable;
    }

    engine::Log::Message("Parsing Prefs: {0}", Redacted(read.text));
    // The session ticket is never read back from the file: the one in memory stays.
    std::optional<std::string> sessionToken = prefs.Settings.PlayFabSessionToken;
    // Deserialize writes into the caller's tree, and Save puts "" in the ticket's place, so the
    // ticket has to be copied out before this call.
    storage::ReadReport report = PlayerPreferencesExtension::Deserialize(prefs, read.text);
    if (!report.parsed) {
        engine::Log::Error("Failed parsing {0}: {1}", path.string(), report.error);
        storage::KeepAsBackup(path);
        return ReadResult::Unreadable;
    }
    if (!report.Clean()) {
        // Some values were replaced by defaults: keep the file as it was for recovery.
        storage::KeepAsBackup(path);
    }
    prefs.Settings.PlayFabSessionToken = std::move(sessionToken);

    // An older file may still hold the session itself; it moves to the store at the next save.
    std::optional<std::string> fileSession = prefs.Settings.FacebookSessionJson;
    // The store's session wins over the file's. With none in the store, a non-empty session from
    // the file stays in the tree, while the "" that Save writes becomes no value, so the next Save
    // does not put an empty session in the store.
    if (std::optional<std::string> stored = credentials_.Get(FACEBOOK_SESSION_KEY)) {
        prefs.Settings.FacebookSessionJson = std::move(stored);
    } else if (!fileSession || fileSession->empty()) {
        prefs.Settings.FacebookSessionJson.reset();
    }
    return ReadResult::Loaded;
}

std::optional<std::string> PlayerPreferencesFile::SessionInFile() const
{
    storage::ReadOutcome read = storage::ReadTextFile(FilePath());
    // With exceptions off, text that is not JSON, such as an empty text, gives a discarded value,
    // which the is_object test below turns into no session.
    const nlohmann::json json = nlohmann::json::parse(read.text, nullptr, false);
    // The contains test has to come before operator[], which on a const json requires the key to
    // exist.
    if (!json.is_object() || !json.contains("Settings") || !json["Settings"].is_object()) {
        return std::nullopt;
    }
    const nlohmann::json& settings = json["Settings"];
    const auto session = settings.find(FACEBOOK_SESSION_KEY);
    if (session == settings.end() || !session->is_string()) {
        return std::nullopt;
    }
    return session->get<std::string>();
}

void PlayerPreferencesFile::Delete()
{
    if (std::string refusal = storage::WriteRefusal(FilePath()); !refusal.empty()) {
        engine::Log::Error("Could not delete {0}: {1}", FilePath(), refusal);
        return;
    }
    std::error_code error;
    // Removing a file that does not exist sets no error, so that case passes without a log line.
    std::filesystem::remove(FilePath(), error);
    if (error) {
        engine::Log::Error("Could not delete {0}: {1}", FilePath(), error.message());
    }
}

std::string PlayerPreferencesFile::Redacted(std::string_view text)
{
    // Depth is checked before parsing because dump recurses once per nesting level and could
    // exhaust the stack on a very deep text.
    if (storage::JsonNestingDepth(text) > storage::MAX_JSON_NESTING) {
        return fmt::format("(a text of {0} bytes nested too deeply to show)", text.size());
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return fmt::format("(a text of {0} bytes that is not JSON)", text.size());
    }
    if (json.is_object() && json.contains("Settings") && json["Settings"].is_object()) {
        auto& settings = json["Settings"];
        for (const char* secret : {"PlayFabSessionToken", "FacebookSessionJson", "HardwareDeviceId"}) {
            // A null stays null, so the log still shows whether a value was set.
            if (settings.contains(secret) && !settings[secret].is_null()) {
                settings[secret] = "";
            }
        }
    }
    // An indent of -1 puts the JSON on one line. The replace handler substitutes invalid UTF-8,
    // where the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
