#pragma once

// The localisation service of the running game: the term table of the current language, held by
// a boot-scene manager. Texts are resolved when a screen is shown.

#include "foundation/KVDSingleton.h"
#include "platform/localisation/TermTable.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

class LocalisationManager : public KVDSingleton<LocalisationManager> {
public:
    localisation::TermTable Terms;

    // The term's text; the key itself when no table is loaded or the key has no term.
    static std::string Translate(std::string_view key);
    // The term's text used as a format ("{0}"); a term that is not a valid format is shown as it is.
    template <typename... Args>
    static std::string Format(std::string_view key, const Args&... args)
    {
        const std::string term = Translate(key);
        try {
            return fmt::format(fmt::runtime(term), args...);
        } catch (const fmt::format_error&) {
            return term;
        }
    }
};
