#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace localisation {

// The terms of one language: key to text. Texts that take values hold fmt placeholders
// ("Starting in {0}"); the caller formats them.
//
// A language's table is the JSON object in "<folder>/<Language>.json", every member a key with
// its text. Shipped tables live in assets/localisation/.
class TermTable {
public:
    TermTable() = default;
    TermTable(std::string language, std::map<std::string, std::string, std::less<>> terms);

    // Reads a language's table. A missing or damaged file is logged and gives an empty table, so
    // that every text then shows its key rather than stopping the game.
    static TermTable Load(const std::filesystem::path& folder, std::string_view language = "English");

    // The term's text in this language; a key without a term is logged and returned as it is.
    std::string Translate(std::string_view key) const;
    bool Contains(std::string_view key) const;
    // Every key of the table, in ascending order.
    std::vector<std::string> TermKeys() const;

    const std::string& Language() const { return language_; }

private:
    std::string language_;
    std::map<std::string, std::string, std::less<>> terms_;
};

} // namespace localisation
