#pragma once

// Shared by the fuzz targets: the readers log every fallback, which would drown the fuzzer's
// own output and slow it down, so the log goes nowhere.

#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

inline void QuietLog()
{
    engine::Log::SetEchoToStderr(false);
    engine::Log::SetHandler([](engine::LogType, const std::string&) {});
}

// A broken property: the fuzzer keeps the input that found it.
inline void Require(bool holds)
{
    if (!holds) std::abort();
}

} // namespace fuzz

#define ZORVEX_FUZZ_QUIET_LOG                                                                                          \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                                 \
    {                                                                                                                  \
        fuzz::QuietLog();                                                                                              \
        return 0;                                                                                                      \
    }
