#pragma once

// Stored records keep the game's enumerations by member name; reading matches names without
// regard to case, so "noassist" reads as NoAssist.

#include "foundation/EnumReflection.h"
#include "platform/storage/JsonRecord.h"

#include <cctype>
#include <optional>
#include <string_view>

template <zorvex::ReflectedEnum E>
struct storage::EnumNames<E> {
    static std::optional<std::string_view> Name(E value)
    {
        std::string_view name = zorvex::EnumName(value);
        if (name.empty()) {
            return std::nullopt;
        }
        return name;
    }

    static std::optional<E> Parse(std::string_view name)
    {
        auto same = [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        };
        for (const auto& member : zorvex::EnumMembers<E>()) {
            if (member.name.size() == name.size() &&
                std::equal(member.name.begin(), member.name.end(), name.begin(), same)) {
                return member.value;
            }
        }
        return std::nullopt;
    }
};
