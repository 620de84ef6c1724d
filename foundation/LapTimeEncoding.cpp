#include "foundation/LapTimeEncoding.h"

#include <cmath>

namespace LapTimeEncoding {

bool IsStorableLap(float time) { return std::isfinite(time) && time > 0.0f && time < LONGEST_STORABLE_LAP; }

std::int32_t ConvertTimeToInt(float time)
{
    // The product stays a float: in double precision 15.123f would round up to 151230002.
    const float ticks = std::ceil(time * CONVERTION_VALUE);
    if (!IsStorableLap(time)) return time <= 0.0f ? INT_MAX_VALUE : 0;
    return INT_MAX_VALUE - static_cast<std::int32_t>(ticks);
}

float ConvertTimeToFloat(std::int32_t value)
{
    return static_cast<float>(static_cast<std::int64_t>(INT_MAX_VALUE) - value) / CONVERTION_VALUE;
}

} // namespace LapTimeEncoding
