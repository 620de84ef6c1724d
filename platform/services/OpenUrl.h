#pragma once

// Opening a web address or a "mailto:" link in the desktop's browser or mail program. The
// address is checked first (http, https or mailto; printable ASCII without spaces, so escaped;
// at most MAX_URL_BYTES) and handed to xdg-open as one argument, with no shell in between.
// Headless runs open nothing; a test puts in a launcher of its own to see what was asked.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace services {

inline constexpr std::size_t MAX_URL_BYTES = 2048;

// Why the address may not be opened; nothing when it may.
std::optional<std::string> CheckUrl(std::string_view url);

// Starts the program that opens a checked address; true when it started.
using UrlLauncher = std::function<bool(const std::string& url)>;
// The launcher of this run: by default xdg-open in a window and none headless. An empty
// launcher restores the default.
void SetUrlLauncher(UrlLauncher launcher);

// Checks and opens the address; false (logged) when it is refused or could not be opened.
bool OpenURL(std::string_view url);

// Form escaping of a text for an address: letters, digits and "-_.~" stay, a space becomes "+",
// every other byte (UTF-8 included) "%XX" in upper-case hex.
std::string EscapeURL(std::string_view text);

} // namespace services
