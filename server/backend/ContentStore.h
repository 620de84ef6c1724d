#pragma once

// Content files the game downloads by key ("1.0.0/AIDriverSettings.csv"): uploaded into the
// database by the admin command, else found under the content folder, else in the service's
// fixed list.

#include "server/backend/ServiceCore.h"

#include <optional>
#include <string>
#include <string_view>

namespace server {

inline constexpr std::size_t MAX_CONTENT_BYTES = 16 * 1024 * 1024;

// Segments of letters, digits, '.', '_' and '-' separated by '/', none of them "." or "..",
// at most 200 characters: a key can never name a path outside the content folder.
bool IsContentKey(std::string_view key);

std::optional<std::string> LoadContent(const ServiceCore& core, Database& db, const std::string& key);

} // namespace server
