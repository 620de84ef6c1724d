#pragma once

// The localisation service of the running game: the term table of the current language, held by
// a boot-scene manager. Texts are resolved when a screen is shown.

#include "foundation/KVDSingleton.h"
#include "platform/localisation/TermTable.h"

#include <string>
#include <string_view>

class LocalisationManager : public KVDSingleton<LocalisationManager> {
public:
    localisation::TermTable Terms;

    // The term's text; the key itself when no table is loaded or the key has no term.
    static std::string Translate(std::string_view key);
};
