#pragma once

#include "foundation/EnumReflection.h"

#include <cstdint>

namespace KVD::Util {

// Backend environment the application talks to; the shipped game always uses Live.
ZORVEX_ENUM(EnvironmentName, std::int32_t,
            Live = 0, Staging = 1, Dev = 2, DevCustom1 = 3, DevCustom2 = 4, DevCustom3 = 5, QA = 6)

} // namespace KVD::Util
