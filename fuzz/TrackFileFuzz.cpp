// A track file: refused with a message, or loaded consistent; a loaded track writes out to a
// text that loads again.

#include "fuzz/FuzzSupport.h"
#include "race/TrackFile.h"

ZORVEX_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TrackFileResult loaded = ParseTrackJson(fuzz::Text(data, size), "Fuzz.json");
    fuzz::Require(loaded || !loaded.error.empty());
    if (loaded) {
        fuzz::Require(CheckTrackConsistency(*loaded.track).empty());
        fuzz::Require(static_cast<bool>(ParseTrackJson(TrackToJson(*loaded.track), "Fuzz.json")));
    }
    return 0;
}
