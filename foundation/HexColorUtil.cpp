/*
 * Turns colours into text and back through whole byte values, so a channel of 0.5 is written as 80
 * and read back as 128/255, about 0.502. The strict reader does all the parsing; the forgiving one
 * calls it and substitutes white, logging only when the text was not empty.
 */
#include "foundation/HexColorUtil.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace HexColorUtil {

namespace {

int Byte(float channel)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

std::optional<int> HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

} // namespace

std::string ToHexString(engine::Color colour)
{
    return fmt::format("#{:02X}{:02X}{:02X}", Byte(colour.r), Byte(colour.g), Byte(colour.b));
}

std::optional<engine::Color> TryFromHexString(std::string_view colourString)
{
    // The loop reads up to index 6, so this check must come first.
    if (colourString.size() < 7) return std::nullopt;
    float channels[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> high = HexDigit(colourString[static_cast<std::size_t>(1 + 2 * i)]);
        const std::optional<int> low = HexDigit(colourString[static_cast<std::size_t>(2 + 2 * i)]);
        if (!high || !low) return std::nullopt;
        channels[i] = static_cast<float>(*high * 16 + *low) / 255.0f;
    }
    return engine::Color(channels[0], channels[1], channels[2], 1.0f);
}

engine::Color FromHexString(std::string_view colourString)
{
    if (colourString.empty()) return engine::Color::white;
    if (std::optional<engine::Color> colour = TryFromHexString(colourString)) return *colour;
    engine::Log::Warning("Unreadable colour text '{0}'. Using white.", std::string(colourString));
    return engine::Color::white;
}

} // namespace HexColorUtil
