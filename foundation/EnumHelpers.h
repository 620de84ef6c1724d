#pragma once

#include "foundation/EnumReflection.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace KVD::Util::Helpers::EnumHelpers {

// The member's display text. No enumeration of the game carries a separate description, so
// this is the member name ("SuperLateModel"); a value that names no member gives its number.
template <zorvex::ReflectedEnum E>
std::string Description(E value)
{
    const std::string_view name = zorvex::EnumName(value);
    if (name.empty()) {
        return std::to_string(static_cast<std::underlying_type_t<E>>(value));
    }
    return std::string(name);
}

// Number of members of an enumeration type.
template <typename T>
constexpr int GetLength()
{
    static_assert(std::is_enum_v<T>, "T must be an enumerated type");
    return static_cast<int>(zorvex::EnumCount<T>());
}

// The member whose name is exactly the text; any other text is an argument error.
template <typename T>
T FromString(std::string_view text)
{
    static_assert(std::is_enum_v<T>, "T must be an enumerated type");
    if (const auto value = zorvex::EnumFromName<T>(text)) {
        return *value;
    }
    throw std::invalid_argument(fmt::format("Requested value '{0}' was not found.", text));
}

} // namespace KVD::Util::Helpers::EnumHelpers
