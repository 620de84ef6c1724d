#include "tools/soundgen/EngineLoops.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace soundgen {

namespace {

struct EngineVoice {
    int cylinders;
    std::vector<float> harmonics; // amplitudes of the firing frequency's multiples
    float lope;                   // depth of the once-per-two-revolutions swell
    float noise;                  // combustion hiss
    float drive;                  // soft-clipping grit
    double muffler;               // low-pass cutoff in Hz
    std::uint32_t seed;
};

EngineVoice VoiceOf(GameConstants::CarTypes car)
{
    using GameConstants::CarTypes;
    switch (car) {
    case CarTypes::SuperLateModel:
        return {8, {1.0f, 0.6f, 0.45f, 0.3f, 0.2f, 0.12f}, 0.35f, 0.25f, 2.0f, 5000.0, 11};
    case CarTypes::AMod: return {8, {1.0f, 0.5f, 0.5f, 0.25f, 0.2f, 0.1f}, 0.25f, 0.2f, 1.6f, 4200.0, 12};
    case CarTypes::CrateLateModel: return {8, {1.0f, 0.7f, 0.3f, 0.2f, 0.1f}, 0.2f, 0.18f, 1.4f, 3800.0, 13};
    case CarTypes::BMod: return {6, {1.0f, 0.6f, 0.4f, 0.3f}, 0.3f, 0.22f, 1.8f, 3600.0, 14};
    case CarTypes::StreetStock: return {8, {1.0f, 0.4f, 0.2f, 0.1f}, 0.15f, 0.15f, 1.2f, 2400.0, 15};
    }
    return {8, {1.0f}, 0.0f, 0.0f, 1.0f, 4000.0, 10};
}

// The firing sound at a varying speed: harmonics of the firing rate, the camshaft's lope at
// a quarter of a V8's firing rate, and hiss pulsing with each firing.
Signal Render(const EngineVoice& voice, const std::vector<double>& rpm, const Signal& hiss)
{
    Signal signal(rpm.size());
    double phase = 0.0; // in firing cycles
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double firing = rpm[i] / 60.0 * voice.cylinders / 2.0;
        const double angle = 2.0 * std::numbers::pi * phase;
        double sample = 0.0;
        for (std::size_t k = 0; k < voice.harmonics.size(); ++k) {
            sample += voice.harmonics[k] *
                std::sin(angle * static_cast<double>(k + 1) + 0.7 * static_cast<double>(k));
        }
        const double cycle = 2.0 / voice.cylinders; // two revolutions span all cylinders
        sample *= 1.0 + voice.lope * std::sin(angle * cycle);
        sample += voice.noise * hiss[i] * (0.6 + 0.4 * std::sin(angle));
        signal[i] = static_cast<float>(std::tanh(voice.drive * sample * 0.4));
        phase += firing / kRate;
    }
    return signal;
}

} // namespace

Signal EngineLoop(GameConstants::CarTypes car)
{
    const EngineVoice voice = VoiceOf(car);
    const std::size_t frames = Frames(1.0);
    Signal hiss = Noise(1.0, voice.seed);
    LowPass(hiss, 2000.0, true);
    Normalize(hiss, 1.0f);
    // At 3000 rpm every component has a whole number of cycles in one second.
    Signal signal = Render(voice, std::vector<double>(frames, kEngineLoopRpm), hiss);
    LowPass(signal, voice.muffler, true);
    Normalize(signal, 0.8f);
    return signal;
}

Signal EngineRev(int cylinders, double fromRpm, double toRpm, double seconds, std::uint32_t seed)
{
    EngineVoice voice{cylinders, {1.0f, 0.6f, 0.4f, 0.3f, 0.15f}, 0.2f, 0.25f, 2.2f, 5000.0, seed};
    const std::size_t frames = Frames(seconds);
    std::vector<double> rpm(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // Up quickly, then settle back a little: a blip of the throttle.
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        const double rise = 1.0 - std::exp(-6.0 * t);
        rpm[i] = fromRpm + (toRpm - fromRpm) * rise * (1.0 - 0.25 * t * t);
    }
    Signal hiss = Noise(seconds, seed);
    LowPass(hiss, 2500.0);
    Normalize(hiss, 1.0f);
    Signal signal = Render(voice, rpm, hiss);
    LowPass(signal, voice.muffler);
    Fades(signal, 0.02, 0.25);
    Normalize(signal, 0.8f);
    return signal;
}

} // namespace soundgen
