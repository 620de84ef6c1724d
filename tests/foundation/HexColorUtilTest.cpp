/*
 * Checks the conversion between colours and #RRGGBB text in both directions. Colours are written
 * with rounding and clamping, and text is read leniently, with white standing in for what cannot
 * be read. The tests mostly judge a read colour by writing it out again, so the writing side is
 * first pinned against fixed texts.
 */
#include "foundation/HexColorUtil.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using engine::Color;

TEST(HexColorUtil, ColourToTextRoundsEachChannelHalvesToEvenAndClampsIt)
{
    const struct {
        Color colour;
        const char* text;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f, 0.2f}, "#FF8000"},      // 127.5 rounds to 128; alpha dropped
        {{1.5f, -0.25f, 0.25f}, "#FF0040"},         // out of range clamped; 63.75 rounds to 64
        {{0.0f, 0.0f, 0.0f}, "#000000"},
        {{1.0f, 1.0f, 1.0f}, "#FFFFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexColorUtil::ToHexString(c.colour), c.text);
}

TEST(HexColorUtil, EveryByteRoundTripsBothWays)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // 37 is odd, so b * 37 modulo 256 takes each byte value once over the loop, as the other
        // two channels do. For b = 10 the text is #0AF572, since 370 % 256 = 114 = 0x72.
        const std::string text = fmt::format("#{:02X}{:02X}{:02X}", b, 255 - b, (b * 37) % 256);
        const Color colour = HexColorUtil::FromHexString(text);
        EXPECT_EQ(colour.a, 1.0f);
        EXPECT_EQ(HexColorUtil::ToHexString(colour), text);
        std::string lower = text;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(HexColorUtil::ToHexString(HexColorUtil::FromHexString(lower)), text);
        // Colour to text and back keeps each channel up to the 8-bit step.
        const Color any(static_cast<float>(b) / 255.0f + 0.0015f, 1.0f - static_cast<float>(b) / 256.0f, 0.3f);
        const Color back = HexColorUtil::FromHexString(HexColorUtil::ToHexString(any));
        // Rounding to the nearest byte moves a channel by at most half a step, 0.5 / 255 or about
        // 0.00196; the 1e-6 covers float error. At b = 255 red starts at 1.0015 and is clamped to
        // 1, still within that bound.
        EXPECT_NEAR(back.r, any.r, 0.5f / 255.0f + 1e-6f);
        EXPECT_NEAR(back.g, any.g, 0.5f / 255.0f + 1e-6f);
        EXPECT_NEAR(back.b, any.b, 0.5f / 255.0f + 1e-6f);
    }
}

TEST(HexColorUtil, TextToColourReadsSixDigitsAfterTheFirstCharacter)
{
    const Color orange = HexColorUtil::FromHexString("#ff8000");
    EXPECT_EQ(orange.r, 1.0f);
    EXPECT_EQ(orange.g, 128.0f / 255.0f);
    EXPECT_EQ(orange.b, 0.0f);
    // The first character is not examined and what follows the sixth digit is ignored.
    EXPECT_EQ(HexColorUtil::ToHexString(HexColorUtil::FromHexString("x00FF00 and more")), "#00FF00");
}

TEST(HexColorUtil, EmptyAndMalformedTextsReadAsWhiteWithoutThrowing)
{
    std::vector<std::string> warnings;
    engine::Log::SetHandler([&](engine::LogType type, const std::string& message) {
        if (type == engine::LogType::Warning) warnings.push_back(message);
    });
    for (const char* text : {"", "#12", "#GG0000", "x", "#12345", "#12 456"}) {
        SCOPED_TRACE(text);
        Color colour;
        EXPECT_NO_THROW(colour = HexColorUtil::FromHexString(text));
        EXPECT_EQ(HexColorUtil::ToHexString(colour), "#FFFFFF");
        EXPECT_EQ(colour.a, 1.0f);
        // Each malformed text goes through both readers, yet five warnings are expected for five
        // such texts, so just one of the two calls may log.
        EXPECT_FALSE(HexColorUtil::TryFromHexString(text).has_value());
    }
    // The handler refers to the local vector, so it must be gone before the test returns.
    engine::Log::SetHandler({});
    // The empty text is the stored form of "no colour"; only the malformed ones are logged.
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_EQ(warnings.front(), "Unreadable colour text '#12'. Using white.");
}

} // namespace
