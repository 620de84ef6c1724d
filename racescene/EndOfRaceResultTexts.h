#pragma once

// The texts the results lists show besides times (RaceHelpers::FormatTime): time differences
// and drivers' names.

#include <string>

namespace resulttexts {

// A standings difference to the fastest: "-" for none, else "+" and three decimals.
std::string Difference(float difference);
// A lap against the lap before: "-" for none, else the time of the difference, "+" when slower.
std::string LapDelta(float delta);
// A roster driver's full name by its member name; a name that is no roster member as it is.
std::string DriverRealName(const std::string& memberName);
// The stored player name.
std::string PlayerName();

} // namespace resulttexts
