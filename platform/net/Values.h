#pragma once

// The typed values of room and player properties, and the byte payloads of remote calls and
// state streams. A property is one of: null, 32-bit integer, 32-bit float, bool or text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace net {

using Bytes = std::vector<std::uint8_t>;
using Value = std::variant<std::monostate, std::int32_t, float, bool, std::string>;
// Keyed by the property's text key. Writing null removes the key.
using Properties = std::map<std::string, Value, std::less<>>;

inline bool IsNull(const Value& value) { return std::holds_alternative<std::monostate>(value); }

// The value of key when it holds a T; nullptr when absent or of another type.
template <typename T>
const T* Get(const Properties& properties, std::string_view key)
{
    auto found = properties.find(key);
    return found == properties.end() ? nullptr : std::get_if<T>(&found->second);
}

inline bool Has(const Properties& properties, std::string_view key) { return properties.find(key) != properties.end(); }

// The value as text, the way the game turns a property into text before parsing it: decimal
// integers, shortest round-trip floats ("3" for 3.0), "True"/"False", the text itself, "" for null.
std::string ToText(const Value& value);

// Applies changes to target: a null removes its key, any other value replaces it.
void Merge(Properties& target, const Properties& changes);

} // namespace net
