#pragma once

// The texts this client shows other players, made fit before they leave: printable, trimmed and
// short (the relay refuses anything else).

#include "platform/net/Protocol.h"

#include <string>
#include <string_view>

namespace OnlineText {

inline constexpr std::size_t MAX_RACE_NAME_CHARACTERS = 40;

inline std::string RaceName(std::string_view name) { return net::DisplayTextOf(name, MAX_RACE_NAME_CHARACTERS); }
inline std::string Nickname(std::string_view name) { return net::DisplayTextOf(name, net::MAX_NICKNAME_CHARS); }

} // namespace OnlineText
