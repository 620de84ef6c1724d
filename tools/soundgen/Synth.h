#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// A tiny synthesiser: mono float signals at one rate, built from oscillators, seeded noise,
// envelopes and one-pole filters. Everything is a pure function of its arguments, so the
// generated files are the same on every run.
namespace soundgen {

inline constexpr int kRate = 22050;

using Signal = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw };

std::size_t Frames(double seconds);
Signal Silence(double seconds);

// One waveform cycle at phase in [0, 1).
float Oscillator(Wave wave, double phase);

// A tone gliding exponentially from one frequency to another, with 4 ms edges against clicks.
Signal Tone(double fromHz, double toHz, double seconds, Wave wave, float volume = 1.0f);

// Several tones at once, each at the volume given.
Signal Chord(std::initializer_list<double> frequencies, double seconds, Wave wave, float volume = 1.0f);

// Uniform white noise in [-1, 1] from a seeded generator (the raw generator output, not a
// library distribution, so it is the same everywhere).
Signal Noise(double seconds, std::uint32_t seed);

// Attack rises linearly, then the level falls exponentially with the given half-life.
void Envelope(Signal& signal, double attack, double halfLife);
// Linear fade-in and fade-out at the ends.
void Fades(Signal& signal, double fadeIn, double fadeOut);

// One-pole filters. The circular forms settle on the signal's own tail first, so a filtered
// loop stays seamless.
void LowPass(Signal& signal, double cutoffHz, bool circular = false);
void HighPass(Signal& signal, double cutoffHz, bool circular = false);

// Adds source into target from offset seconds; wraps around target's end when circular.
void MixInto(Signal& target, const Signal& source, double offset, float gain = 1.0f, bool circular = false);
Signal Concat(std::initializer_list<Signal> parts);
void Scale(Signal& signal, float gain);
// Scales so the largest magnitude is peak.
void Normalize(Signal& signal, float peak);

// Equal-tempered note frequency; 69 is A4 = 440 Hz.
double Note(int midi);

} // namespace soundgen
