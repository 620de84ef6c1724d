#pragma once

// The texts the results lists show: times, time differences and drivers' names.

#include <string>

namespace resulttexts {

// Whole seconds within the hour, a point and three digits of thousandths, cut not rounded.
std::string FormatTime(float elapsedTime);
// A standings difference to the fastest: "-" for none, else "+" and three decimals.
std::string Difference(float difference);
// A lap against the lap before: "-" for none, else the time of the difference, "+" when slower.
std::string LapDelta(float delta);
// A roster driver's full name by its member name; a name that is no roster member as it is.
std::string DriverRealName(const std::string& memberName);
// The stored player name.
std::string PlayerName();

} // namespace resulttexts
