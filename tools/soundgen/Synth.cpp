/*
 * Supplies the building blocks for synthesised sound: generators return new sample buffers, and
 * shaping functions change a buffer in place. Durations and offsets in seconds become sample
 * counts through Frames, so all lengths round the same way. Samples are not clipped here, so
 * mixing may go past one until the caller scales the result.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace soundgen {

std::size_t Frames(double seconds)
{
    // Rounds to the nearest sample and treats negative times as zero: 0.004 s is 88.2, so 88
    // frames.
    return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * kRate));
}

Signal Silence(double seconds)
{
    return Signal(Frames(seconds), 0.0f);
}

float Oscillator(Wave wave, double phase)
{
    // Triangle and saw start at -1 rather than 0, which is why Tone needs its short fade-in. The
    // triangle passes 0 at phase 0.25 and peaks at 0.5.
    switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    case Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Square: return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw: return static_cast<float>(2.0 * phase - 1.0);
    }
    return 0.0f;
}

Signal Tone(double fromHz, double toHz, double seconds, Wave wave, float volume)
{
    Signal signal(Frames(seconds));
    // The glide multiplies by a ratio, so fromHz must not be zero and both frequencies need the
    // same sign. From 110 to 45 Hz, the halfway point is about 70.4 Hz.
    const double ratio = toHz / fromHz;
    double phase = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double t =
            signal.size() > 1 ? static_cast<double>(i) / static_cast<double>(signal.size() - 1) : 0.0;
        signal[i] = volume * Oscillator(wave, phase);
        // Adding up phase sample by sample keeps the wave continuous while the frequency changes;
        // dropping the whole part keeps it in the range Oscillator expects.
        phase += fromHz * std::pow(ratio, t) / kRate;
        phase -= std::floor(phase);
    }
    Fades(signal, 0.004, 0.004);
    return signal;
}

Signal Chord(std::initializer_list<double> frequencies, double seconds, Wave wave, float volume)
{
    Signal signal = Silence(seconds);
    for (double frequency : frequencies) {
        MixInto(signal, Tone(frequency, frequency, seconds, wave), 0.0, volume);
    }
    return signal;
}

Signal Noise(double seconds, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Signal signal(Frames(seconds));
    for (float& sample : signal) {
        // The generator's 32-bit range maps linearly: 0 gives -1 and 4294967295 gives 1.
        sample = static_cast<float>(static_cast<double>(random()) / 2147483647.5 - 1.0);
    }
    return signal;
}

void Envelope(Signal& signal, double attack, double halfLife)
{
    const std::size_t attackFrames = Frames(attack);
    // The per-sample factor that halves the level after halfLife seconds; the lower limit avoids
    // dividing by zero. The fall starts once the attack ends.
    const double decay = std::pow(0.5, 1.0 / (std::max(halfLife, 1e-4) * kRate));
    double level = 1.0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        if (i < attackFrames) {
            signal[i] *= static_cast<float>(i) / static_cast<float>(attackFrames);
        } else {
            signal[i] *= static_cast<float>(level);
            level *= decay;
        }
    }
}

void Fades(Signal& signal, double fadeIn, double fadeOut)
{
    // Fades longer than the signal are cut to its length and may overlap, in which case both gains
    // apply.
    const std::size_t in = std::min(Frames(fadeIn), signal.size());
    const std::size_t out = std::min(Frames(fadeOut), signal.size());
    for (std::size_t i = 0; i < in; ++i) {
        signal[i] *= static_cast<float>(i) / static_cast<float>(in);
    }
    for (std::size_t i = 0; i < out; ++i) {
        signal[signal.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }
}

namespace {
double OnePoleCoefficient(double cutoffHz)
{
    return 1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / kRate);
}
} // namespace

void LowPass(Signal& signal, double cutoffHz, bool circular)
{
    const double a = OnePoleCoefficient(cutoffHz);
    double state = 0.0;
    if (circular) {
        // This first pass writes nothing; it only brings the filter state to where the loop's end
        // leaves it, so the second pass starts without a jump.
        for (float sample : signal) {
            state += a * (sample - state);
        }
    }
    for (float& sample : signal) {
        state += a * (sample - state);
        sample = static_cast<float>(state);
    }
}

void HighPass(Signal& signal, double cutoffHz, bool circular)
{
    // The high-pass is the input minus its low-passed copy, so the original must be kept until the
    // subtraction.
    Signal low = signal;
    LowPass(low, cutoffHz, circular);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] -= low[i];
    }
}

void MixInto(Signal& target, const Signal& source, double offset, float gain, bool circular)
{
    // An empty target would make the modulo below divide by zero.
    if (target.empty()) {
        return;
    }
    const std::size_t start = Frames(offset);
    for (std::size_t i = 0; i < source.size(); ++i) {
        std::size_t index = start + i;
        if (index >= target.size()) {
            if (!circular) {
                break;
            }
            index %= target.size();
        }
        target[index] += gain * source[i];
    }
}

Signal Concat(std::initializer_list<Signal> parts)
{
    Signal signal;
    for (const Signal& part : parts) {
        signal.insert(signal.end(), part.begin(), part.end());
    }
    return signal;
}

void Scale(Signal& signal, float gain)
{
    for (float& sample : signal) {
        sample *= gain;
    }
}

void Normalize(Signal& signal, float peak)
{
    float largest = 0.0f;
    for (float sample : signal) {
        largest = std::max(largest, std::abs(sample));
    }
    // Silence is left alone, since there is no peak to divide by.
    if (largest > 0.0f) {
        Scale(signal, peak / largest);
    }
}

double Note(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

} // namespace soundgen
