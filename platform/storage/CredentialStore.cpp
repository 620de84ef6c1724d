/*
 * Seals a map of named text values as one encrypted JSON object and opens it again on demand.
 * Nothing is cached: a lookup reads the store and its key from disk, and a change loads the whole
 * map, edits it and writes it all back under a new nonce. The store file holds the nonce, then the
 * authentication tag and ciphertext. Reading does not create a key; saving does when there is
 * none. A store that fails to open reads as empty, so the change path copies it aside before
 * overwriting.
 */
#include "platform/storage/CredentialStore.h"

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sys/stat.h>

#include <system_error>

namespace storage {

namespace fs = std::filesystem;

CredentialStore::CredentialStore(fs::path folder, FileOps ops) : folder_(std::move(folder)), ops_(std::move(ops))
{
    // sodium_init returns 1 when the library is already running, so creating several stores is
    // fine; only a negative result is a failure.
    if (sodium_init() < 0) {
        engine::Log::Error("The cryptography library could not start; credentials cannot be stored.");
    }
}

std::optional<CredentialStore::Key> CredentialStore::LoadKey(bool create) const
{
    ReadOutcome read = ReadTextFile(KeyPath());
    // Length is the sole check here; a wrong key of the right length shows up later, when the
    // store fails to open.
    if (read.status == ReadOutcome::Status::Read && read.text.size() != crypto_secretbox_KEYBYTES) {
        engine::Log::Error("The credential key file {0} is damaged.", KeyPath().string());
        if (!create) {
            return std::nullopt;
        }
        // Kept for recovery by hand (with the store it sealed, see Set); a new key takes over so
        // that the value being stored is not lost as well.
        if (!KeepAsBackup(KeyPath())) {
            return std::nullopt;
        }
        // Continues below as if there were no key file, which leads to a new key.
        read.status = ReadOutcome::Status::Missing;
    }
    if (read.status == ReadOutcome::Status::Read) {
        // A key file others can read is no longer private: tighten it, the key stays usable.
        struct stat info {};
        // 077 covers the group and other bits: 0644 leaves 044 and is tightened, 0600 leaves 0 and
        // is not touched.
        if (::stat(KeyPath().c_str(), &info) == 0 && (info.st_mode & 077) != 0 && WriteRefusal(KeyPath()).empty()) {
            ::chmod(KeyPath().c_str(), 0600);
            engine::Log::Warning("The credential key file was readable by others; now it is not.");
        }
        return read.text;
    }
    // Returns even when `create` is set: the file may hold a good key, and replacing it would make
    // the existing store impossible to open.
    if (read.status == ReadOutcome::Status::Failed) {
        engine::Log::Error("Cannot read the credential key file: {0}", read.error);
        return std::nullopt;
    }
    if (!create) {
        return std::nullopt;
    }
    Key key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    // The key must reach the disk before it is returned, or SaveValues could seal a store whose
    // key is lost at exit.
    if (WriteOutcome written = WriteFileAtomic(KeyPath(), key, ops_, 0600); !written) {
        engine::Log::Error("Cannot write the credential key file: {0}", written.error);
        return std::nullopt;
    }
    return key;
}

CredentialStore::Values CredentialStore::LoadValues(bool* unreadable) const
{
    Values values;
    ReadOutcome read = ReadTextFile(StorePath());
    // No store yet is a normal start, so `unreadable` stays untouched and the first Set makes no
    // backup.
    if (read.status == ReadOutcome::Status::Missing) {
        return values;
    }
    if (unreadable) {
        *unreadable = true; // until the store has opened
    }
    std::optional<Key> key = LoadKey(false);
    // The size check also keeps the subtractions below from wrapping. With a 24-byte nonce and a
    // 16-byte tag the minimum is 40; a 42-byte file leaves 18 sealed bytes and 2 of text, enough
    // for "{}".
    if (read.status == ReadOutcome::Status::Failed || !key ||
        read.text.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        engine::Log::Error("The credential store cannot be read; its values are lost.");
        return values;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(read.text.data());
    const auto* sealed = nonce + crypto_secretbox_NONCEBYTES;
    std::size_t sealedSize = read.text.size() - crypto_secretbox_NONCEBYTES;
    std::string plain(sealedSize - crypto_secretbox_MACBYTES, '\0');
    // Opening verifies the tag first, so a wrong key and an altered file both end here and no
    // partial text is used.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), sealed, sealedSize, nonce,
                                   reinterpret_cast<const unsigned char*>(key->data())) != 0) {
        engine::Log::Error("The credential store does not match its key; its values are lost.");
        return values;
    }
    // With exceptions turned off, bad JSON gives a discarded value, which the is_object test below
    // rejects.
    nlohmann::json json = nlohmann::json::parse(plain, nullptr, false);
    sodium_memzero(plain.data(), plain.size());
    if (!json.is_object()) {
        engine::Log::Error("The credential store is damaged; its values are lost.");
        return values;
    }
    for (const auto& [name, value] : json.items()) {
        // Entries that are not strings are skipped, so the next save drops them.
        if (value.is_string()) {
            values[name] = value.get<std::string>();
        }
    }
    // Cleared only at this point, so each early return after a store file was found reports it as
    // unreadable.
    if (unreadable) {
        *unreadable = false;
    }
    return values;
}

CredentialStore::Values CredentialStore::LoadValuesToChange()
{
    bool unreadable = false;
    Values values = LoadValues(&unreadable);
    // The store about to be replaced did not open: keep it as it was, in case its key comes back.
    if (unreadable) {
        // Has to happen before SaveValues, which replaces the store with just the values known
        // now.
        KeepAsBackup(StorePath());
    }
    return values;
}

bool CredentialStore::SaveValues(const Values& values)
{
    std::optional<Key> key = LoadKey(true);
    if (!key) {
        return false;
    }
    // Starts as an object so that an empty map is written as "{}"; a default json value would be
    // null, which LoadValues rejects.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, value] : values) {
        json[name] = value;
    }
    // Invalid UTF-8 is replaced instead of throwing, so such a value does not come back byte for
    // byte.
    std::string plain = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // The key is reused across saves, so each save needs a fresh nonce; repeating one under the
    // same key would break the encryption. It is no secret and travels at the front of the file.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char*>(key->data()));
    sodium_memzero(plain.data(), plain.size());
    if (WriteOutcome written = WriteFileAtomic(StorePath(), sealed, ops_, 0600); !written) {
        engine::Log::Error("Cannot write the credential store: {0}", written.error);
        return false;
    }
    return true;
}

std::optional<std::string> CredentialStore::Get(std::string_view key) const
{
    auto values = LoadValues();
    // The map's transparent comparator accepts the string_view without building a string.
    auto found = values.find(key);
    // An unknown name, a missing store and one that did not open give the same empty result.
    if (found == values.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool CredentialStore::Set(std::string_view key, std::string_view value)
{
    Values values = LoadValuesToChange();
    values[std::string(key)] = std::string(value);
    return SaveValues(values);
}

bool CredentialStore::Remove(std::string_view key)
{
    Values values = LoadValuesToChange();
    auto found = values.find(key);
    // An absent name counts as removed, and the store is not rewritten.
    if (found == values.end()) {
        return true;
    }
    values.erase(found);
    return SaveValues(values);
}

} // namespace storage
