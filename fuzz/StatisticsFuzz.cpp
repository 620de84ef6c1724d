// The statistics file: as the preferences file.

#include "foundation/PlayerStatistics.h"
#include "fuzz/FuzzSupport.h"

// Reads arbitrary bytes as statistics and aborts unless the text written from them parses and is
// written again unchanged.
ZORVEX_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlayerStatistics stats;
    // The outcome is ignored here, since arbitrary input may fail to parse.
    PlayerStatisticsExtension::Deserialize(stats, fuzz::Text(data, size));
    const std::string written = PlayerStatisticsExtension::Serialize(stats);
    PlayerStatistics again;
    fuzz::Require(PlayerStatisticsExtension::Deserialize(again, written).parsed);
    fuzz::Require(PlayerStatisticsExtension::Serialize(again) == written);
    return 0;
}
