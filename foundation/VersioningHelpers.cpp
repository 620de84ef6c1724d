/*
 * Parses three-part version strings and compares versions number by number, so that 1.10.0 ranks
 * above 1.9.5, which a text comparison would get wrong.
 */
#include "foundation/VersioningHelpers.h"

#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace KVD::Util::Helpers::VersioningHelpers {

bool GetVersionNumbers(std::string_view text, std::array<int, 3>& numbers)
{
    numbers = {0, 0, 0};

    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        // Stops at a fourth part, which is enough to prove the count wrong however long the text
        // is.
        if (dot == std::string_view::npos || parts.size() > numbers.size()) {
            break;
        }
        start = dot + 1;
    }
    if (parts.size() != numbers.size()) {
        return false;
    }

    bool allParsed = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be consumed, so "3b" fails, as do an empty part and a number too
        // large for int. Later parts are still read: "1.x.3" gives {1, 0, 3} and false.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size()) {
            allParsed = false;
            continue;
        }
        numbers[i] = value;
    }
    return allParsed;
}

bool IsANewerVersionNumber(std::span<const int> a, std::span<const int> b)
{
    if (a.size() < 3 || b.size() < 3) {
        throw std::out_of_range("a version needs three numbers");
    }
    // The first difference decides; equal versions are not newer.
    for (std::size_t i = 0; i < 3; ++i) {
        if (a[i] != b[i]) {
            return a[i] > b[i];
        }
    }
    return false;
}

} // namespace KVD::Util::Helpers::VersioningHelpers
