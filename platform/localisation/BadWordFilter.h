#pragma once

// The bad-word filter of player names: a word list of ours (assets/localisation/BadWords.txt,
// built into the binaries so that the game and zorvex-backend judge names alike).
//
// List format: one entry a line; "#" starts a comment. An entry is one or more words; it matches
// a text that holds the same words in a row (ASCII letter case and the punctuation between words
// ignored), or whose letters and digits, run together, are the entry's ("F U C K", "f.u.c.k").
// An entry written "~stem" also matches any word that contains the stem ("xXstemXx"), or a name
// whose letters run together are the stem; only stems no innocent word contains are written so.

#include <string>
#include <string_view>
#include <vector>

namespace localisation {

class BadWordFilter {
public:
    BadWordFilter() = default;
    static BadWordFilter Parse(std::string_view listText);
    // The shipped list.
    static const BadWordFilter& Shipped();

    bool ContainsBadWord(std::string_view text) const;
    std::size_t Size() const { return phrases_.size() + stems_.size(); }

private:
    std::vector<std::vector<std::string>> phrases_; // words, lowered
    std::vector<std::string> joined_;               // the same, run together
    std::vector<std::string> stems_;
};

} // namespace localisation
