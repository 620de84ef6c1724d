#pragma once

// Small readers shared by the subcommands' argument parsers.

#include "foundation/EnumReflection.h"

#include <charconv>
#include <optional>
#include <string>

namespace app {

// A whole decimal number that fills the text; none otherwise.
inline std::optional<long long> ParseWhole(const std::string& text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "A, B, C": the member names of an enumeration, for error messages.
template <typename E>
std::string MemberList()
{
    std::string names;
    for (const auto& member : zorvex::EnumMembers<E>()) {
        names += (names.empty() ? "" : ", ") + std::string(member.name);
    }
    return names;
}

} // namespace app
