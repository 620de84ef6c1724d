// The two balance tables (shipped, or downloaded as backend content): every cell either reads or
// keeps the slot's value.

#include "foundation/BalanceTables.h"
#include "fuzz/FuzzSupport.h"

ZORVEX_FUZZ_QUIET_LOG

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    BalanceTables tables;
    tables.ParseAIData(text);
    tables.ParseTimeTrialData(text);
    return 0;
}
