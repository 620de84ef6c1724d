#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// Decoded sound data: interleaved float samples in [-1, 1] at the clip's own rate.
// The mixer resamples on the fly, so clips need not match the output rate.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;

    std::size_t Frames() const
    {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Length in seconds.
    float Length() const
    {
        return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Reads a 16-bit PCM WAV file (mono or stereo). Logs and returns null when the file is
// missing, unreadable or of another sample format. The clip is named after the file's stem.
ClipPtr LoadWav(const std::filesystem::path& path);

} // namespace audio
