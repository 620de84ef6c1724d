/*
 * Dispatches on the type a property value holds to turn it into text, and folds a set of changes
 * into an existing property map.
 */
#include "platform/net/Values.h"

#include <fmt/format.h>

namespace net {

std::string ToText(const Value& value)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        // Gives "0.1" for 0.1f, where std::to_string would give "0.100000".
        std::string operator()(float number) const { return fmt::format("{}", number); }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
        std::string operator()(const std::string& text) const { return text; }
    };
    return std::visit(Visitor{}, value);
}

void Merge(Properties& target, const Properties& changes)
{
    for (const auto& [key, value] : changes) {
        if (IsNull(value)) {
            // Erasing an absent key does nothing.
            target.erase(key);
        } else {
            target.insert_or_assign(key, value);
        }
    }
}

} // namespace net
