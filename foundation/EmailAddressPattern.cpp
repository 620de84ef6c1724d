/*
 * Checks an e-mail address by splitting it at the first "@" and scanning each side label by label.
 * EveryLabel does the splitting for all three part checks, which differ only in the rule their
 * callback applies to a label. No state is kept between calls, and the first label that breaks a
 * rule ends that check.
 */
#include "foundation/EmailAddressPattern.h"

#include <cstddef>

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c)
{
    return IsAsciiLetter(c) || IsDigit(c) || c == '_';
}

bool IsLocalChar(char c)
{
    return IsWordChar(c) || std::string_view("!#$%&'*+-/=?^`{|}~").find(c) != std::string_view::npos;
}

// Calls visit(label) for every "."-separated label; stops early when visit returns false.
template <typename Visit>
bool EveryLabel(std::string_view text, Visit visit)
{
    // Empty labels are visited too: "a..b" gives "a", "" and "b", a trailing dot gives a final "",
    // and empty text gives a single "". The callbacks rely on this to reject misplaced dots.
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view label =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!visit(label, dot == std::string_view::npos)) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        // After a trailing dot, start equals text.size(), which substr still accepts and answers
        // with an empty label.
        start = dot + 1;
    }
}

bool IsLocalPart(std::string_view local)
{
    return EveryLabel(local, [](std::string_view label, bool) {
        if (label.empty()) {
            return false;
        }
        for (const char c : label) {
            if (!IsLocalChar(c)) {
                return false;
            }
        }
        return true;
    });
}

bool IsNamedDomain(std::string_view domain)
{
    // Without this test a lone "com" would pass, since its only label is also the last one.
    if (domain.find('.') == std::string_view::npos) {
        return false;
    }
    return EveryLabel(domain, [](std::string_view label, bool last) {
        if (last) {
            if (label.size() < 2 || label.size() > 4) {
                return false;
            }
            for (const char c : label) {
                if (!IsAsciiLetter(c)) {
                    return false;
                }
            }
            return true;
        }
        if (label.empty()) {
            return false;
        }
        for (const char c : label) {
            if (!IsWordChar(c) && c != '-') {
                return false;
            }
        }
        return true;
    });
}

bool IsDottedQuad(std::string_view domain)
{
    int groups = 0;
    const bool digitsOnly = EveryLabel(domain, [&groups](std::string_view label, bool) {
        ++groups;
        // Only the number of digits is limited, not their value, so "999" is a valid group.
        if (groups > 4 || label.empty() || label.size() > 3) {
            return false;
        }
        for (const char c : label) {
            if (!IsDigit(c)) {
                return false;
            }
        }
        return true;
    });
    // "1.2.3" passes every label test, so the count must still be checked for too few groups.
    return digitsOnly && groups == 4;
}

} // namespace

bool EmailAddressPattern::IsMatch(std::string_view text) const
{
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos) {
        return false;
    }
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1);
    // A second "@" fails both checks, since neither allows it.
    return IsLocalPart(local) && (IsNamedDomain(domain) || IsDottedQuad(domain));
}
