// The preferences file: whatever the text, reading keeps a usable tree, and the tree read
// writes out to a text that reads back to the same tree.

#include "foundation/PlayerPreferences.h"
#include "foundation/PlayerPreferencesFile.h"
#include "fuzz/FuzzSupport.h"

ZORVEX_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    PlayerPreferences prefs;
    PlayerPreferencesExtension::Deserialize(prefs, text);
    const std::string written = PlayerPreferencesExtension::Serialize(prefs);
    PlayerPreferences again;
    fuzz::Require(PlayerPreferencesExtension::Deserialize(again, written).parsed);
    fuzz::Require(PlayerPreferencesExtension::Serialize(again) == written);
    PlayerPreferencesFile::Redacted(text);
    return 0;
}
