/*
 * Renders looping songs from a list of bar chords and a style. Song sizes one signal to a whole
 * number of bars, then layers pad or power chords, bass, arpeggio and drums into it bar by bar,
 * placing notes by time in seconds. The helpers shape single hits from tones and seeded noise.
 * Peak scaling comes last, so the style's levels only balance the layers against one another and
 * do not set final amplitudes.
 */
#include "tools/soundgen/MusicLoops.h"

#include <cmath>

namespace soundgen {

namespace {

Signal Pluck(double hz, double seconds, Wave wave, double halfLife)
{
    Signal note = Tone(hz, hz, seconds, wave);
    Envelope(note, 0.005, halfLife);
    return note;
}

// The pitch drop from 110 to 45 Hz gives the thump; after 0.18 s, or 3.6 half-lives, the level is
// down to about 8 percent.
Signal Kick()
{
    Signal kick = Tone(110.0, 45.0, 0.18, Wave::Sine);
    Envelope(kick, 0.001, 0.05);
    return kick;
}

// The envelope goes on after the filter, so the hit starts from zero whatever the filter lets
// through.
Signal NoiseHit(double seconds, double highPass, double halfLife, std::uint32_t seed)
{
    Signal hit = Noise(seconds, seed);
    HighPass(hit, highPass);
    Envelope(hit, 0.001, halfLife);
    return hit;
}

} // namespace

Signal Song(const std::vector<BarChord>& bars, const SongStyle& style)
{
    const double beat = 60.0 / style.bpm;
    const double bar = 4.0 * beat;
    // An empty bar list gives an empty song: mixing and normalising both leave it as it is.
    Signal song = Silence(bar * static_cast<double>(bars.size()));
    const Signal kick = Kick();
    const Signal snare = NoiseHit(0.15, 1500.0, 0.04, style.seed + 1);
    const Signal hat = NoiseHit(0.05, 7000.0, 0.012, style.seed + 2);

    for (std::size_t b = 0; b < bars.size(); ++b) {
        const BarChord chord = bars[b];
        const double start = bar * static_cast<double>(b);
        const int third = chord.root + (chord.minor ? 3 : 4);
        const int tones[] = {chord.root, third, chord.root + 7, chord.root + 12};

        if (style.rock) {
            for (int e = 0; e < 8; ++e) {
                Signal power = Silence(beat / 2.0);
                MixInto(
                    power, Tone(Note(chord.root - 12), Note(chord.root - 12), beat / 2.0, Wave::Saw), 0.0);
                MixInto(power, Tone(Note(chord.root - 5), Note(chord.root - 5), beat / 2.0, Wave::Saw), 0.0);
                // Both notes go through tanh together, so they distort as one chord; the low-pass
                // afterwards dulls the harmonics this adds.
                for (float& sample : power) {
                    sample = std::tanh(3.0f * sample);
                }
                LowPass(power, style.padCutoff);
                Envelope(power, 0.003, beat / 3.0);
                MixInto(song, power, start + e * beat / 2.0, style.padLevel, true);
            }
        } else {
            Signal pad = Silence(bar);
            for (int tone : {tones[0], tones[1], tones[2]}) {
                // Three tones at 0.33 keep the pad's sum within about one.
                MixInto(pad, Tone(Note(tone), Note(tone), bar, style.pad), 0.0, 0.33f);
            }
            LowPass(pad, style.padCutoff);
            Fades(pad, 0.15, 0.3);
            MixInto(song, pad, start, style.padLevel, true);
        }

        for (int half = 0; half < 2; ++half) {
            const double at = start + 2.0 * beat * half;
            MixInto(song, Pluck(Note(chord.root - 24), 2.0 * beat, Wave::Triangle, beat * 0.6), at,
                style.bassLevel, true);
        }
        for (int e = 0; e < 8; ++e) {
            // Steps of three through four tones give root, octave, fifth, third, then repeat: for
            // C (60) the notes are 72, 84, 79, 76.
            const int tone = tones[(e * 3) % 4] + 12;
            MixInto(song, Pluck(Note(tone), beat, Wave::Triangle, beat * 0.2), start + e * beat / 2.0,
                style.arpeggioLevel, true);
            MixInto(song, hat, start + e * beat / 2.0, style.drumLevel * 0.25f, true);
        }
        for (int q = 0; q < 4; ++q) {
            // Kick on beats one and three, a softer snare on two and four.
            MixInto(song, q % 2 == 0 ? kick : snare, start + q * beat,
                style.drumLevel * (q % 2 == 0 ? 1.0f : 0.6f), true);
        }
    }
    Normalize(song, 0.7f);
    return song;
}

std::vector<Signal> RoomsMusicLoops()
{
    // C G Am F, 120 bpm, 4 bars: 8 s.
    SongStyle bright;
    bright.seed = 21;
    // Am F C G, 100 bpm, 4 bars: 9.6 s.
    SongStyle mellow;
    mellow.bpm = 100.0;
    mellow.pad = Wave::Triangle;
    mellow.padLevel = 0.35f;
    mellow.drumLevel = 0.35f;
    mellow.seed = 22;
    // D Bm G A twice, 128 bpm, 8 bars: 15 s, with driving power chords.
    SongStyle driving;
    driving.bpm = 128.0;
    driving.rock = true;
    driving.padCutoff = 2500.0;
    driving.padLevel = 0.3f;
    driving.seed = 23;
    return {
        Song({{60}, {55}, {57, true}, {53}}, bright),
        Song({{57, true}, {53}, {60}, {55}}, mellow),
        Song({{62}, {59, true}, {55}, {57}, {62}, {59, true}, {55}, {57}}, driving),
    };
}

} // namespace soundgen
