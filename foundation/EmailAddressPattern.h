#pragma once

#include <string_view>

// Accepts a whole text that is an e-mail address of the contact form's rule:
//   local part: one or more of [A-Za-z0-9_!#$%&'*+-/=?^`{|}~], optionally followed by groups of
//               "." and one or more such characters;
//   "@";
//   domain:     one or more groups of ([A-Za-z0-9_-]+ "."), then 2 to 4 ASCII letters;
//               or four groups of 1 to 3 digits separated by ".".
// It is a plain scan rather than a backtracking regular expression so that very long input
// costs linear time and no stack.
class EmailAddressPattern {
public:
    constexpr EmailAddressPattern() = default;

    bool IsMatch(std::string_view text) const;
};
