#pragma once

// The token with which a player's multiplayer connection proves its backend account. The
// backend issues it; the relay checks it with the same secret, without asking the backend.
//
//   token   = "zv1." ACCOUNT "." EXPIRY "." MAC
//   ACCOUNT = the backend account id (16 upper-case hex digits), also the connection's "username"
//   EXPIRY  = Unix time in seconds (decimal) after which the token is refused
//   MAC     = 64 lower-case hex digits of HMAC-SHA256(secret, "zv1." ACCOUNT "." EXPIRY "." APPID)
//   APPID   = the multiplayer application id the token was asked for (not part of the token text)
//
// The secret is 32 bytes, kept as 64 hex digits in a file only its owner may read
// (LoadOrCreateSecret). server/README.md repeats this for the relay's author.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

inline constexpr std::string_view MULTIPLAYER_TOKEN_VERSION = "zv1";
inline constexpr std::size_t SECRET_BYTES = 32;

std::string IssueMultiplayerToken(std::string_view secret, std::string_view accountId, std::int64_t expiresUnixSeconds,
                                  std::string_view appId);

enum class TokenCheck { Valid, Malformed, WrongAccount, BadSignature, Expired };

// Checks a token presented by `username` for `appId` at `nowUnixSeconds` (constant-time MAC
// comparison; the signature is checked before the expiry).
TokenCheck VerifyMultiplayerToken(std::string_view secret, std::string_view token, std::string_view username,
                                  std::string_view appId, std::int64_t nowUnixSeconds);

// The 32-byte secret of the file (64 hex digits, surrounding white space ignored). A missing
// file is created with a new random secret, mode 0600; a file others may read is made private.
// Empty with `error` set when the file cannot be read, written or holds something else.
std::optional<std::string> LoadOrCreateSecret(const std::filesystem::path& file, std::string& error);

std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view hex);

} // namespace backend
