#pragma once

#include "foundation/PlayerPreferences.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/CredentialStore.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The preferences file "PlayerPrefs.json" and the protected store that keeps its secrets.
//
// The file never carries a login secret: the backend session ticket stays in memory and the
// social-login session goes to the credential store, both written as "". A file that cannot be
// read or parsed is moved aside as "PlayerPrefs.json.bak" before defaults replace it, and each
// write is atomic, so an interrupted save leaves the old file or the new one.
class PlayerPreferencesFile {
public:
    static constexpr std::string_view RESOURCES_PATH = "/{0}.json";
    static constexpr std::string_view JSON_FILE_NAME = "PlayerPrefs";
    // The credential store key of the social-login session: the field's name.
    static constexpr std::string_view FACEBOOK_SESSION_KEY = "FacebookSessionJson";

    enum class ReadResult {
        NoFile,     // nothing read; the tree keeps what it had
        Loaded,     // the file's values replaced the tree's sub-records
        Unreadable, // the file was kept as .bak; the tree keeps what it had
    };

    // `folder` is the data folder; the store and its key live beside the file.
    explicit PlayerPreferencesFile(std::filesystem::path folder, storage::FileOps ops = storage::FileOps::Posix());

    // The data folder followed by "/PlayerPrefs.json" (no separator is added).
    std::string FilePath() const;

    // Writes the whole tree; returns the text written, or "" after a failure (logged).
    std::string Save(const PlayerPreferences& prefs);
    ReadResult Read(PlayerPreferences& prefs);
    // Deletes the file when it exists.
    void Delete();

    // The text with the values of the login secrets and the device-login identifier blanked, for
    // the log; a text that does not parse is not shown at all.
    static std::string Redacted(std::string_view text);

private:
    // The social-login session the file on disk holds in its own text, if any.
    std::optional<std::string> SessionInFile() const;

    std::filesystem::path folder_;
    storage::FileOps ops_;
    storage::CredentialStore credentials_;
};
