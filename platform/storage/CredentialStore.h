#pragma once

#include "platform/storage/AtomicFile.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

// The device's protected credential store: text values by key, kept in one file encrypted with
// libsodium's secretbox. The key sits in a separate file that only the user may read (mode 0600),
// created with the first value stored. Both files live in the given folder (the data folder).
// Values never reach the log.
class CredentialStore {
public:
    static constexpr std::string_view STORE_FILE_NAME = "Credentials.bin";
    static constexpr std::string_view KEY_FILE_NAME = "Credentials.key";

    explicit CredentialStore(std::filesystem::path folder, FileOps ops = FileOps::Posix());

    std::optional<std::string> Get(std::string_view key) const;
    // Stores the value and rewrites the store file; false (and a log line) when it failed.
    bool Set(std::string_view key, std::string_view value);
    bool Remove(std::string_view key);

    std::filesystem::path StorePath() const { return folder_ / STORE_FILE_NAME; }
    std::filesystem::path KeyPath() const { return folder_ / KEY_FILE_NAME; }

private:
    using Key = std::string; // crypto_secretbox_KEYBYTES bytes
    using Values = std::map<std::string, std::string, std::less<>>;

    // A damaged key is kept as "Credentials.key.bak" and, when `create`, replaced by a new one.
    std::optional<Key> LoadKey(bool create) const;
    // `unreadable`: a store file exists but did not open (its values read as none).
    Values LoadValues(bool* unreadable = nullptr) const;
    // The values before a change; a store that did not open is kept as "Credentials.bin.bak".
    Values LoadValuesToChange();
    bool SaveValues(const Values& values);

    std::filesystem::path folder_;
    FileOps ops_;
};

} // namespace storage
