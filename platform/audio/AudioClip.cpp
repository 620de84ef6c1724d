/*
 * Turns a WAV file into an immutable shared clip: SDL parses the file into its own buffer, the
 * format is checked, and the bytes are then converted to floats that the clip owns.
 */
#include "platform/audio/AudioClip.h"

#include "platform/engine/Log.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace audio {

namespace {
// Frees SDL's buffer on every return path, including the format rejection; SDL_FreeWAV accepts the
// null left by a failed load.
struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};
} // namespace

ClipPtr LoadWav(const std::filesystem::path& path)
{
    SDL_AudioSpec wavSpec{};
    WavBuffer buffer;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.string().c_str(), &wavSpec, &buffer.data, &length) == nullptr) {
        engine::Log::Error("Cannot load sound clip {0}: {1}", path.string(), SDL_GetError());
        return nullptr;
    }
    if (wavSpec.format != AUDIO_S16LSB || (wavSpec.channels != 1 && wavSpec.channels != 2)) {
        engine::Log::Error(
            "Cannot load sound clip {0}: only 16-bit PCM mono or stereo is supported", path.string());
        return nullptr;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name = path.stem().string();
    clip->sampleRate = wavSpec.freq;
    clip->channels = wavSpec.channels;
    // length counts bytes, so 8 bytes give 4 samples: 4 mono frames or 2 stereo ones.
    const std::size_t count = length / sizeof(std::int16_t);
    clip->samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Little-endian by the format check; assembled byte-wise so host order does not matter.
        const auto lo = static_cast<std::uint16_t>(buffer.data[2 * i]);
        const auto hi = static_cast<std::uint16_t>(buffer.data[2 * i + 1]);
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        clip->samples[i] = static_cast<float>(value) / 32768.0f;
    }
    return clip;
}

} // namespace audio
