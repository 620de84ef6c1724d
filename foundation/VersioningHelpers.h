#pragma once

#include <array>
#include <span>
#include <string_view>

namespace KVD::Util::Helpers::VersioningHelpers {

// Splits "major.minor.patch". True only when there are exactly three parts and each is a
// decimal integer. numbers is always reset to three values: every part that parses is kept
// in its place, one that does not leaves 0; with a wrong part count all three stay 0.
bool GetVersionNumbers(std::string_view text, std::array<int, 3>& numbers);

// True when version a is strictly newer than version b, comparing the parts in order.
// Both need at least three parts (std::out_of_range otherwise).
bool IsANewerVersionNumber(std::span<const int> a, std::span<const int> b);

} // namespace KVD::Util::Helpers::VersioningHelpers
