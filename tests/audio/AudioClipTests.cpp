/*
 * Writes small WAV files to the temporary folder, loads them with LoadWav and checks the clip or
 * the null that comes back. The writer sets the header fields from its arguments, so one helper
 * makes both the accepted 16-bit file and the refused 8-bit one. Each test deletes the file it
 * wrote.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audio {
namespace {

// A minimal PCM WAV file with the given layout and raw sample bytes.
std::filesystem::path WriteWav(
    const std::string& name, int channels, int bits, const std::vector<std::uint8_t>& data)
{
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream out(path, std::ios::binary);
    // Writes the low bytes of the value, lowest first, as RIFF wants, whatever the byte order of
    // the machine.
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(static_cast<char>((value >> (8 * i)) & 0xff));
        }
    };
    const int rate = 44100;
    const int frameBytes = channels * bits / 8;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 36 of the 44 header bytes plus the data.
    put(36 + static_cast<std::uint32_t>(data.size()), 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(rate, 4);
    put(static_cast<std::uint32_t>(rate * frameBytes), 4);
    put(static_cast<std::uint32_t>(frameBytes), 2);
    put(static_cast<std::uint32_t>(bits), 2);
    out.write("data", 4);
    put(static_cast<std::uint32_t>(data.size()), 4);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return path;
}

TEST(AudioClip, ReadsSixteenBitStereoInterleaved)
{
    // Two frames: (+0.5, -0.5), (-1, 32767 / 32768).
    const auto path =
        WriteWav("zorvex-audio-stereo.wav", 2, 16, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x80, 0xFF, 0x7F});
    const ClipPtr clip = LoadWav(path);
    // The file goes before the assertions, so a failed one leaves nothing behind.
    std::filesystem::remove(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "zorvex-audio-stereo");
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->Frames(), 2u);
    // 0x4000 is 16384, and 16384 / 32768 gives the 0.5.
    EXPECT_EQ(clip->samples, (std::vector<float>{0.5f, -0.5f, -1.0f, 32767.0f / 32768.0f}));
}

TEST(AudioClip, RejectsMissingFilesAndOtherFormats)
{
    EXPECT_EQ(LoadWav("/nonexistent/zorvex.wav"), nullptr);
    const auto path = WriteWav("zorvex-audio-8bit.wav", 1, 8, {0x80, 0x90, 0xA0, 0xB0});
    EXPECT_EQ(LoadWav(path), nullptr);
    std::filesystem::remove(path);
}

} // namespace
} // namespace audio
