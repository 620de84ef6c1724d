#pragma once

// A best lap as the backend keeps it: 2147483647 minus the lap in units of 100 ns, rounded up,
// so that a higher value is a faster lap. Computed in single precision, as the game always has
// (15.123 s gives 1996253647 and reads back as 15.123).

#include <cstdint>

namespace LapTimeEncoding {

inline constexpr float CONVERTION_VALUE = 10000000.0f;
inline constexpr std::int32_t INT_MAX_VALUE = 2147483647;
// Beyond this the integer conversion overflows; the backend takes laps strictly inside (0, 214.7).
inline constexpr float LONGEST_STORABLE_LAP = 214.7f;

// True for a lap the backend can store: strictly between 0 and 214.7 s.
bool IsStorableLap(float time);
// The stored value of a lap; only for storable laps.
std::int32_t ConvertTimeToInt(float time);
// The lap of a stored value, in seconds.
float ConvertTimeToFloat(std::int32_t value);

} // namespace LapTimeEncoding
