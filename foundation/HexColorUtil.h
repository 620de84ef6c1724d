#pragma once

// The one text form of a colour: "#" and two upper-case hexadecimal digits each for red, green
// and blue ("#FF8000"). Every stored skin colour and every colour sent to other players is in
// this form. Alpha is not part of it: a colour read back is opaque.

#include "platform/math/Color.h"

#include <optional>
#include <string>
#include <string_view>

namespace HexColorUtil {

// Each channel clamped to 0..1, times 255, rounded to the nearest integer (halves to even).
std::string ToHexString(engine::Color colour);

// The digits at positions 1-2, 3-4 and 5-6 (either case; the first character is not examined,
// characters after the seventh are ignored). The empty text is opaque white; a text shorter
// than seven characters or with a non-hexadecimal digit is logged and read as opaque white.
engine::Color FromHexString(std::string_view colourString);

// The same reading without the fallback: nothing for the empty or a malformed text.
std::optional<engine::Color> TryFromHexString(std::string_view colourString);

} // namespace HexColorUtil
