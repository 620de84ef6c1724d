/*
 * Judges a text by reducing both it and the list's entries to lowered words, so the same splitting
 * rules apply to both. Parse sorts entries into phrases and stems; ContainsBadWord then looks for
 * a phrase as a run of whole words, for a stem inside single words, and for either as the text's
 * whole run-together form.
 */
#include "platform/localisation/BadWordFilter.h"

#include <algorithm>

namespace localisation {

// The list's text, built in from assets/localisation/BadWords.txt.
extern const char* const kShippedBadWords;

namespace {

// Bytes with the high bit set count as letters, which keeps the multi-byte characters of UTF-8
// whole inside a word.
bool IsWordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c & 0x80); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The words of a text, lowered; any other character separates them.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (IsWordCharacter(c)) {
            word += Lower(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words) joined += word;
    return joined;
}

} // namespace

BadWordFilter BadWordFilter::Parse(std::string_view listText)
{
    BadWordFilter filter;
    std::size_t start = 0;
    while (start <= listText.size()) {
        std::size_t end = listText.find('\n', start);
        if (end == std::string_view::npos) end = listText.size();
        std::string_view line = listText.substr(start, end - start);
        start = end + 1;
        line = line.substr(0, line.find('#'));
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // The mark has to be read before Words runs, which would drop it as a separator.
        const bool stem = !line.empty() && line.front() == '~';
        if (stem) line.remove_prefix(1);
        std::vector<std::string> words = Words(line);
        // An empty phrase would match at the start of any text and an empty stem inside any word,
        // so blank and comment lines are dropped.
        if (words.empty()) continue;
        if (stem) {
            filter.stems_.push_back(Joined(words));
        } else {
            // Joined reads the words before they are moved; both vectors grow together so that an
            // index names the same entry in each.
            filter.joined_.push_back(Joined(words));
            filter.phrases_.push_back(std::move(words));
        }
    }
    return filter;
}

const BadWordFilter& BadWordFilter::Shipped()
{
    static const BadWordFilter shipped = Parse(kShippedBadWords);
    return shipped;
}

bool BadWordFilter::ContainsBadWord(std::string_view text) const
{
    const std::vector<std::string> words = Words(text);
    if (words.empty()) return false;
    const std::string joined = Joined(words);
    for (std::size_t p = 0; p < phrases_.size(); ++p) {
        // Compares the whole text, not a part: the entry "bad word" matches "b.a.d w-o-r-d" but
        // not "my b a d w o r d".
        if (joined == joined_[p]) return true;
        const std::vector<std::string>& phrase = phrases_[p];
        if (std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end()) return true;
    }
    for (const std::string& stem : stems_) {
        if (joined == stem) return true;
        for (const std::string& word : words) {
            if (word.find(stem) != std::string::npos) return true;
        }
    }
    return false;
}

} // namespace localisation
