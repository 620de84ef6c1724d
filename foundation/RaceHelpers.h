#pragma once

#include <string>

namespace RaceHelpers {

// A 0-based placement as shown to the player: "1st", "2nd", "3rd", then the number and "th"
// (3 gives "4th").
std::string FormatPlayerPlacement(int placement);

} // namespace RaceHelpers
