#pragma once

#include "platform/audio/AudioClip.h"

#include <memory>
#include <string>
#include <vector>

namespace audio::test {

// Mixer rate of the tests: small, so a second of virtual time is a short block.
inline constexpr int kRate = 1000;

// A mono clip holding one value throughout: its mixed RMS is value x gain, exactly.
inline ClipPtr ConstantClip(float value, std::size_t frames, int rate = kRate, std::string name = "constant")
{
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->channels = 1;
    clip->samples.assign(frames, value);
    return clip;
}

// A mono clip whose sample i is i / frames: the mixed value tells where playback is.
inline ClipPtr RampClip(std::size_t frames, int rate = kRate)
{
    auto clip = std::make_shared<AudioClip>();
    clip->name = "ramp";
    clip->sampleRate = rate;
    clip->channels = 1;
    for (std::size_t i = 0; i < frames; ++i) {
        clip->samples.push_back(static_cast<float>(i) / static_cast<float>(frames));
    }
    return clip;
}

} // namespace audio::test
