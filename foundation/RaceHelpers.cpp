/*
 * Turns a zero-based finishing placement into display text, with fixed strings for the first three
 * places.
 */
#include "foundation/RaceHelpers.h"

#include <fmt/format.h>

namespace RaceHelpers {

std::string FormatPlayerPlacement(int placement)
{
    switch (placement) {
    case 0: return "1st";
    case 1: return "2nd";
    case 2: return "3rd";
    default: return fmt::format("{0}th", placement + 1);
    }
}

} // namespace RaceHelpers
