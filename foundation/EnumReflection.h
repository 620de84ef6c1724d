#pragma once

// Enumerations that know their member names.
//
// Stored records, multiplayer payloads and the roster keep enumeration members by name, so
// every enumeration of the game is declared through ZORVEX_ENUM, which declares the enum class
// and, beside it, a constant table of its members in declaration order:
//
//     ZORVEX_ENUM(DayNight, std::int32_t, Day = 0, Night = 1, SunSet = 2)
//
// Members take an optional decimal value ("= 8", "= -1"); a member without one follows the
// previous member, as in plain C++. Anything else as a value stops the build, so the name table
// can never disagree with the enum. The macro is used at namespace scope.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace zorvex {

template <typename E>
struct EnumMember {
    E value;
    std::string_view name;
};

namespace enum_detail {

constexpr bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Number of members in the stringised member list (a trailing comma adds none).
constexpr std::size_t CountMembers(std::string_view list)
{
    std::size_t count = 0;
    while (!Trim(list).empty()) {
        const auto comma = list.find(',');
        ++count;
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    return count;
}

constexpr long long ParseValue(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = Trim(text.substr(1));
    }
    if (text.empty()) {
        throw std::logic_error("enumeration member value must be a decimal literal");
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            throw std::logic_error("enumeration member value must be a decimal literal");
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

template <typename E, std::size_t N>
constexpr std::array<EnumMember<E>, N> Parse(std::string_view list)
{
    std::array<EnumMember<E>, N> members{};
    long long next = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const auto comma = list.find(',');
        const std::string_view item = Trim(list.substr(0, comma));
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);

        std::size_t length = 0;
        while (length < item.size() && IsIdentifierChar(item[length])) {
            ++length;
        }
        if (length == 0) {
            throw std::logic_error("enumeration member without a name");
        }
        const std::string_view rest = Trim(item.substr(length));
        if (!rest.empty()) {
            if (rest.front() != '=') {
                throw std::logic_error("enumeration member must be 'Name' or 'Name = value'");
            }
            next = ParseValue(rest.substr(1));
        }
        members[i] = {static_cast<E>(next), item.substr(0, length)};
        ++next;
    }
    return members;
}

} // namespace enum_detail

// An enumeration declared through ZORVEX_ENUM (its table is found next to it by lookup on the type).
template <typename E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E e) { ZorvexEnumMembers(e); };

template <ReflectedEnum E>
inline constexpr auto kEnumMembers = ZorvexEnumMembers(E{});

// The members in declaration order.
template <ReflectedEnum E>
constexpr std::span<const EnumMember<E>> EnumMembers()
{
    return kEnumMembers<E>;
}

template <ReflectedEnum E>
constexpr std::size_t EnumCount()
{
    return kEnumMembers<E>.size();
}

// The member's name; empty for a value that is no member.
template <ReflectedEnum E>
constexpr std::string_view EnumName(E value)
{
    for (const auto& member : kEnumMembers<E>) {
        if (member.value == value) {
            return member.name;
        }
    }
    return {};
}

// The member with exactly this name (case-sensitive), if any.
template <ReflectedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name)
{
    for (const auto& member : kEnumMembers<E>) {
        if (member.name == name) {
            return member.value;
        }
    }
    return std::nullopt;
}

} // namespace zorvex

#define ZORVEX_ENUM(Name, Underlying, ...)                                                      \
    enum class Name : Underlying { __VA_ARGS__ };                                               \
    [[maybe_unused]] constexpr auto ZorvexEnumMembers(Name) /* found by argument lookup */     \
    {                                                                                           \
        return ::zorvex::enum_detail::Parse<Name,                                               \
                                            ::zorvex::enum_detail::CountMembers(#__VA_ARGS__)>( \
            #__VA_ARGS__);                                                                      \
    }
