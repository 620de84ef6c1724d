#pragma once

#include <algorithm>
#include <cmath>

namespace audio {

// Mixer levels are decibels in [-80, 0]; -80 dB is treated as silence rather than
// 10^-4, so a channel turned all the way down is really off.
inline constexpr float kMinDecibels = -80.0f;
inline constexpr float kMaxDecibels = 0.0f;

inline float ClampDecibels(float decibels)
{
    return std::clamp(decibels, kMinDecibels, kMaxDecibels);
}

inline float DecibelsToGain(float decibels)
{
    if (decibels <= kMinDecibels) {
        return 0.0f;
    }
    return std::pow(10.0f, ClampDecibels(decibels) / 20.0f);
}

inline float GainToDecibels(float gain)
{
    if (gain <= 0.0001f) {
        return kMinDecibels;
    }
    return ClampDecibels(20.0f * std::log10(gain));
}

} // namespace audio
