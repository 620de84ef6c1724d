/*
 * Holds one language's terms in an ordered map and fills it from a JSON file. Load deals with
 * failures by logging them and still returns a usable table, so a lookup has no error to handle;
 * Translate falls back to the key itself.
 */
#include "platform/localisation/TermTable.h"

#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace localisation {

TermTable::TermTable(std::string language, std::map<std::string, std::string, std::less<>> terms)
    : language_(std::move(language)), terms_(std::move(terms))
{
}

TermTable TermTable::Load(const std::filesystem::path& folder, std::string_view language)
{
    const std::filesystem::path path = folder / (std::string(language) + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("Localisation table {0} not found.", path.string());
        return TermTable(std::string(language), {});
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the check below catches both damaged JSON and, say, a top-level array.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        engine::Log::Error("Localisation table {0} is not a JSON object of terms.", path.string());
        return TermTable(std::string(language), {});
    }
    std::map<std::string, std::string, std::less<>> terms;
    for (const auto& [key, value] : json.items()) {
        // One bad member costs just its own term; its key then reads as missing.
        if (!value.is_string()) {
            engine::Log::Warning("Localisation term {0} in {1} is not a text; skipped.", key, path.string());
            continue;
        }
        terms.emplace(key, value.get<std::string>());
    }
    return TermTable(std::string(language), std::move(terms));
}

std::string TermTable::Translate(std::string_view key) const
{
    // The map's std::less<> compares a string_view with the stored keys directly, without building
    // a string.
    auto found = terms_.find(key);
    if (found == terms_.end()) {
        engine::Log::Warning("Missing localisation term {0} in {1}.", key, language_);
        return std::string(key);
    }
    return found->second;
}

bool TermTable::Contains(std::string_view key) const
{
    return terms_.find(key) != terms_.end();
}

std::vector<std::string> TermTable::TermKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(terms_.size());
    for (const auto& [key, text] : terms_) {
        keys.push_back(key);
    }
    return keys;
}

} // namespace localisation
