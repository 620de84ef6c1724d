/*
 * Issues and checks multiplayer tokens, and keeps the secret that signs them in a file. A token is
 * the version, account id, expiry and a hex HMAC-SHA256, joined by dots. The app id is signed but
 * not carried, so the checker must supply the same one. Issuing and verifying build the signed
 * text with the same helper, and any change to it makes earlier tokens fail. The secret has to be
 * loaded first, and tokens last only as long as it stays the same.
 */
#include "platform/backend/MultiplayerToken.h"

#include "platform/storage/AtomicFile.h"

#include <fmt/format.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cctype>
#include <charconv>

namespace backend {

namespace {

// Gives 64 lowercase hex digits for the 32-byte code; the init call takes a key of any length.
std::string Mac(std::string_view secret, std::string_view signedText)
{
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(signedText.data()), signedText.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return ToHex(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

// The app id comes last, so dots inside it cannot shift the fields before it.
std::string SignedText(std::string_view accountId, std::string_view expiry, std::string_view appId)
{
    return fmt::format("{0}.{1}.{2}.{3}", MULTIPLAYER_TOKEN_VERSION, accountId, expiry, appId);
}

} // namespace

std::string ToHex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The bytes are read as unsigned: as a negative char, 0xC3 shifted right would index before
    // the table.
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    return hex;
}

// Accepts both letter cases: "4F" gives 4 * 16 + 15 = 79. An odd length or any other character
// gives nothing, while empty text gives an empty string.
std::optional<std::string> FromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

std::string IssueMultiplayerToken(std::string_view secret, std::string_view accountId, std::int64_t expiresUnixSeconds,
                                  std::string_view appId)
{
    const std::string expiry = std::to_string(expiresUnixSeconds);
    return fmt::format("{0}.{1}.{2}.{3}", MULTIPLAYER_TOKEN_VERSION, accountId, expiry,
                       Mac(secret, SignedText(accountId, expiry, appId)));
}

// Checks form, then signature, then account, then expiry, so WrongAccount and Expired are reported
// only for tokens signed with this secret.
TokenCheck VerifyMultiplayerToken(std::string_view secret, std::string_view token, std::string_view username,
                                  std::string_view appId, std::int64_t nowUnixSeconds)
{
    // Four parts separated by '.'; the account id and expiry hold no '.'.
    std::string_view parts[4];
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth part takes all the remaining text, so surplus dots end up in the signature
        // and fail there.
        const std::size_t dot = i < 3 ? token.find('.', start) : std::string_view::npos;
        if (i < 3 && dot == std::string_view::npos) return TokenCheck::Malformed;
        parts[i] = token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        start = dot + 1;
    }
    std::int64_t expiry = 0;
    const auto [end, problem] = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), expiry);
    // The expiry must be a number to its last character. The length test also guards the
    // comparison below, which reads 64 bytes from both sides.
    if (parts[0] != MULTIPLAYER_TOKEN_VERSION || parts[1].empty() || problem != std::errc() ||
        end != parts[2].data() + parts[2].size() || parts[3].size() != crypto_auth_hmacsha256_BYTES * 2) {
        return TokenCheck::Malformed;
    }
    // Uses the expiry text as received, not the parsed number, so a rewritten form such as a
    // leading zero changes the code.
    const std::string expected = Mac(secret, SignedText(parts[1], parts[2], appId));
    // Compares in constant time, so the duration does not show how many leading digits match.
    if (sodium_memcmp(expected.data(), parts[3].data(), expected.size()) != 0) return TokenCheck::BadSignature;
    if (parts[1] != username) return TokenCheck::WrongAccount;
    // The expiry second itself still counts: with expiry 1000, 1000 passes and 1001 does not.
    if (nowUnixSeconds > expiry) return TokenCheck::Expired;
    return TokenCheck::Valid;
}

std::optional<std::string> LoadOrCreateSecret(const std::filesystem::path& file, std::string& error)
{
    // Must precede the random bytes below; a repeated call returns 1, which is no failure.
    if (sodium_init() < 0) {
        error = "the cryptography library could not start";
        return std::nullopt;
    }
    storage::ReadOutcome read = storage::ReadTextFile(file);
    // Only a missing file leads to a new secret. Replacing one that merely failed to read would
    // invalidate every token already issued.
    if (read.status == storage::ReadOutcome::Status::Failed) {
        error = fmt::format("cannot read {0}: {1}", file.string(), read.error);
        return std::nullopt;
    }
    if (read.status == storage::ReadOutcome::Status::Missing) {
        std::string secret(SECRET_BYTES, '\0');
        randombytes_buf(secret.data(), secret.size());
        // The secret is returned only once stored; otherwise a restart would create another.
        if (storage::WriteOutcome written = storage::WriteFileAtomic(file, ToHex(secret) + "\n", storage::FileOps::Posix(), 0600);
            !written) {
            error = fmt::format("cannot write {0}: {1}", file.string(), written.error);
            return std::nullopt;
        }
        return secret;
    }
    // Trims whitespace at both ends, such as the newline written at creation, which FromHex would
    // refuse.
    std::string_view text = read.text;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    std::optional<std::string> secret = FromHex(text);
    if (!secret || secret->size() != SECRET_BYTES) {
        error = fmt::format("{0} does not hold a secret of {1} hex digits", file.string(), SECRET_BYTES * 2);
        return std::nullopt;
    }
    struct stat info {};
    // Mask 077 picks the group and other bits: 0644 leaves 044, so the mode is narrowed to the
    // owner.
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        ::chmod(file.c_str(), 0600);
    }
    return secret;
}

} // namespace backend
