/*
 * Turns a sound's name into synthesised audio with a mixer group. A table maps each name to a
 * small recipe, and MakeEffect() looks the name up and runs it. Recipes combine building blocks
 * such as blips, bells, filtered noise, engine revs and songs, whose levels matter only relative
 * to each other. Ui(), Sfx(), Music() and Takes() then finish the result by fading its ends,
 * setting its peak and naming its group. The crowd loop skips that finish, since fades would break
 * its seam.
 */
#include "tools/soundgen/Effects.h"

#include "tools/soundgen/EngineLoops.h"
#include "tools/soundgen/MusicLoops.h"

#include <cmath>
#include <functional>
#include <map>

namespace soundgen {

namespace {

// A tone gliding from one pitch to the other with a 2 ms attack and an exponential decay. Passing
// the same pitch twice gives a steady note, as Arpeggio() and Bell() do.
Signal Blip(double fromHz, double toHz, double seconds, Wave wave, double halfLife)
{
    Signal blip = Tone(fromHz, toHz, seconds, wave);
    Envelope(blip, 0.002, halfLife);
    return blip;
}

// Notes one after another, each ringing on under the next.
Signal Arpeggio(std::initializer_list<int> notes, double step, double ring, Wave wave)
{
    // The last note starts after size - 1 steps and then rings out: three notes with a step of
    // 0.08 and a ring of 0.25 need 0.41 s. The list must not be empty, because the unsigned size
    // would wrap round.
    Signal signal = Silence(step * static_cast<double>(notes.size() - 1) + ring);
    double at = 0.0;
    for (int note : notes) {
        // With a half-life of a quarter of the ring, a note has dropped to about a sixteenth when
        // it ends, so it stops without an audible cut.
        MixInto(signal, Blip(Note(note), Note(note), ring, wave, ring / 4.0), at);
        at += step;
    }
    return signal;
}

// A struck bell: inharmonic partials that die away at different rates.
Signal Bell(double hz, double seconds)
{
    Signal bell = Silence(seconds);
    // Each row holds a frequency ratio, a level and a half-life in seconds. Higher partials are
    // weaker and die sooner, so the strike is bright and the tail settles on the lowest one.
    const double partials[][3] = {{1.0, 1.0, 0.35}, {2.76, 0.5, 0.2}, {5.4, 0.25, 0.1}, {8.93, 0.12, 0.05}};
    for (const auto& [ratio, level, halfLife] : partials) {
        MixInto(bell, Blip(hz * ratio, hz * ratio, seconds, Wave::Sine, halfLife), 0.0,
            static_cast<float>(level));
    }
    return bell;
}

// These filters are not run circularly, so the result suits one-shots rather than loops.
Signal FilteredNoise(double seconds, std::uint32_t seed, double highPass, double lowPass)
{
    Signal noise = Noise(seconds, seed);
    HighPass(noise, highPass);
    LowPass(noise, lowPass);
    return noise;
}

// Noise whose brightness sweeps up and down: air rushing past.
Signal Whoosh(double seconds, std::uint32_t seed)
{
    Signal noise = Noise(seconds, seed);
    Signal whoosh(noise.size());
    double low = 0.0;
    for (std::size_t i = 0; i < noise.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(noise.size());
        // The cutoff follows half a sine, from 300 Hz up to 3800 Hz in the middle and back again.
        const double cutoff = 300.0 + 3500.0 * std::sin(3.14159265 * t);
        // Coefficient of a one-pole low-pass, worked out afresh for every sample because the
        // cutoff moves. It stays between 0 and 1, so the filter cannot run away.
        const double a = 1.0 - std::exp(-2.0 * 3.14159265 * cutoff / kRate);
        low += a * (noise[i] - low);
        // The same half sine shapes the loudness, so the sound is loudest where it is brightest
        // and starts from silence.
        whoosh[i] = static_cast<float>(low * std::sin(3.14159265 * t));
    }
    return whoosh;
}

// A body blow: a falling low thump with a burst of noise, plus a metallic ring for cars.
Signal Impact(std::uint32_t seed, double thumpHz, double noiseCutoff, float metal, double seconds)
{
    Signal hit = Blip(thumpHz, thumpHz * 0.5, seconds, Wave::Sine, 0.06);
    Signal burst = Noise(seconds, seed);
    LowPass(burst, noiseCutoff);
    Envelope(burst, 0.001, 0.03);
    MixInto(hit, burst, 0.0, 1.2f);
    if (metal > 0.0f) {
        // The seed also picks the pitch of the ring, so takes differ in more than their noise:
        // seeds 91, 92 and 93 ring at 480, 540 and 600 Hz.
        const double ring = 420.0 + 60.0 * (seed % 5);
        MixInto(hit, Bell(ring, seconds), 0.005, metal);
    }
    return hit;
}

Signal Crowd()
{
    // Four seconds of many voices: band-limited noise, filtered circularly so it loops, swelling
    // twice per loop.
    Signal crowd = Noise(4.0, 51);
    HighPass(crowd, 250.0, true);
    LowPass(crowd, 1400.0, true);
    LowPass(crowd, 1400.0, true);
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The gain moves between 0.5 and 1. At 0.5 Hz it completes exactly two cycles in four
        // seconds, so the swell joins up at the loop point as well.
        crowd[i] *= static_cast<float>(0.75 + 0.25 * std::sin(2.0 * 3.14159265 * 0.5 * t));
    }
    return crowd;
}

Signal Skid()
{
    Signal skid = FilteredNoise(2.0, 61, 400.0, 3000.0);
    Scale(skid, 0.5f);
    Signal squeal = Silence(2.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < squeal.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 950.0 + 40.0 * std::sin(2.0 * 3.14159265 * 6.0 * t);
        squeal[i] = static_cast<float>(0.35 * std::sin(2.0 * 3.14159265 * phase));
        // Phase is counted in cycles and summed from the current pitch, which swings between 910
        // and 990 Hz. Multiplying that changing pitch by the time instead would make the swings
        // grow as the sound goes on.
        phase += hz / kRate;
    }
    MixInto(skid, squeal, 0.0);
    Fades(skid, 0.08, 0.4);
    return skid;
}

Signal Tear()
{
    Signal tear = Silence(0.4);
    for (int i = 0; i < 14; ++i) {
        Signal crackle = FilteredNoise(0.02, 70 + static_cast<std::uint32_t>(i), 2000.0, 9000.0);
        Envelope(crackle, 0.001, 0.004);
        // The i % 3 term makes the spacing uneven: the first crackles start at 0, 25, 50, 60 and
        // 85 ms. Their level falls from 1 to 0.48 over the fourteen.
        MixInto(tear, crackle, 0.02 * i + 0.005 * (i % 3), 1.0f - 0.04f * static_cast<float>(i));
    }
    return tear;
}

Signal Ticks(int count, double step, double hz)
{
    // Leaves room after the last tick. For 14 ticks 0.04 s apart, the last starts at 0.52 s and
    // ends at 0.55 s, inside a signal of 0.61 s.
    Signal ticks = Silence(step * count + 0.05);
    for (int i = 0; i < count; ++i) {
        MixInto(ticks, Blip(hz + 40.0 * i, hz + 40.0 * i, 0.03, Wave::Square, 0.005), step * i, 0.5f);
    }
    LowPass(ticks, 5000.0);
    return ticks;
}

Signal Riff(std::vector<BarChord> bars, double bpm, std::uint32_t seed, bool vocal)
{
    SongStyle style;
    style.bpm = bpm;
    style.rock = true;
    style.padLevel = 0.35f;
    style.padCutoff = 3000.0;
    style.seed = seed;
    Signal riff = Song(bars, style);
    if (vocal) {
        // A wordless voice: a saw through a vowel-like low-pass that opens and closes.
        Signal voice = Silence(static_cast<double>(riff.size()) / kRate);
        double phase = 0.0;
        double low = 0.0;
        for (std::size_t i = 0; i < voice.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // A bar of four beats lasts 240 / bpm seconds, so this finds the bar being played and
            // takes its root twelve notes up. At 132 bpm and t = 2 s the value is 1.1, hence the
            // second bar. The modulo starts the bars over if the song outlasts them, and it needs
            // at least one bar. The second factor is a 1 percent vibrato.
            const double hz = Note(bars[static_cast<std::size_t>(t * bpm / 240.0) % bars.size()].root + 12) *
                (1.0 + 0.01 * std::sin(2.0 * 3.14159265 * 5.5 * t));
            phase += hz / kRate;
            // Keeps the phase within one cycle, from 0 up to but not including 1, before it goes
            // to the oscillator.
            phase -= std::floor(phase);
            // The cutoff moves between 100 and 1300 Hz one and a half times a second. It never
            // reaches zero, so the voice dulls but is not frozen.
            const double cutoff = 700.0 + 600.0 * std::sin(2.0 * 3.14159265 * 1.5 * t);
            low +=
                (1.0 - std::exp(-2.0 * 3.14159265 * cutoff / kRate)) * (Oscillator(Wave::Saw, phase) - low);
            voice[i] = static_cast<float>(low);
        }
        MixInto(riff, voice, 0.0, 0.5f);
        Normalize(riff, 0.7f);
    }
    Fades(riff, 0.01, 0.3);
    return riff;
}

// A short fanfare: a rising arpeggio on brass-like saw tones, then a held chord.
Signal Anthem(int tonic)
{
    Signal anthem =
        Arpeggio({tonic, tonic + 4, tonic + 7, tonic + 12, tonic + 7, tonic + 12}, 0.25, 0.6, Wave::Saw);
    Signal chord =
        Chord({Note(tonic), Note(tonic + 4), Note(tonic + 7), Note(tonic + 12)}, 1.6, Wave::Saw, 0.25f);
    Envelope(chord, 0.05, 0.8);
    // The arpeggio lasts 5 * 0.25 + 0.6 = 1.85 s, and the padding extends it to 3.45 s. The chord
    // mixed in at 1.5 s ends at 3.1 s, so it fits, and it enters while the last note is still
    // ringing.
    anthem = Concat({anthem, Silence(1.6)});
    MixInto(anthem, chord, 1.5);
    LowPass(anthem, 2500.0);
    return anthem;
}

// Named sounds start and end at silence, whatever their recipe, so they never click.
Effect Ui(Signal signal)
{
    Fades(signal, 0.001, 0.005);
    // Normalizing after the fades sets the peak of what is actually heard. Interface sounds peak
    // at 0.6, a little under the 0.7 used for single effects and music.
    Normalize(signal, 0.6f);
    return {"UI", false, {std::move(signal)}};
}

Effect Sfx(Signal signal)
{
    Fades(signal, 0.001, 0.005);
    Normalize(signal, 0.7f);
    return {"SFX", false, {std::move(signal)}};
}

Effect Music(Signal signal)
{
    Fades(signal, 0.001, 0.005);
    Normalize(signal, 0.7f);
    return {"Music", false, {std::move(signal)}};
}

// Builds three variants of one sound from consecutive seeds, with peaks of 0.7, 0.6 and 0.5, and
// marks them for random choice. Callers need seeds at least three apart to avoid sharing noise: 91
// covers 91 to 93, and 95 covers 95 to 97.
Effect Takes(std::function<Signal(std::uint32_t)> make, std::uint32_t seed)
{
    Effect effect{"SFX", true, {}};
    for (std::uint32_t take = 0; take < 3; ++take) {
        Signal signal = make(seed + take);
        Fades(signal, 0.001, 0.005);
        Normalize(signal, 0.7f - 0.1f * static_cast<float>(take));
        effect.takes.push_back(std::move(signal));
    }
    return effect;
}

const std::map<std::string, std::function<Effect()>, std::less<>>& Recipes()
{
    // Built once, on the first call. The table stores functions rather than audio, so nothing is
    // synthesised until a recipe is run. The std::less<> comparator allows lookup by string_view
    // without making a std::string. Names match exactly, including case.
    static const std::map<std::string, std::function<Effect()>, std::less<>> recipes{
        {"Aus", [] { return Music(Anthem(62)); }},
        {"click", [] { return Ui(Blip(1800.0, 1500.0, 0.03, Wave::Sine, 0.006)); }},
        {"CLM_BMod_High06", [] { return Sfx(EngineRev(6, 3500.0, 7200.0, 1.2, 81)); }},
        {"close",
            [] {
                return Ui(Concat({Blip(660.0, 640.0, 0.06, Wave::Triangle, 0.03),
                    Blip(440.0, 420.0, 0.08, Wave::Triangle, 0.03)}));
            }},
        {"ConnectController",
            [] {
                return Ui(Arpeggio({72, 76, 79}, 0.08, 0.25, Wave::Triangle));
            }},
        {"crowd",
            [] {
                // A loop: no fades, its filtering is circular instead.
                Signal crowd = Crowd();
                Normalize(crowd, 0.7f);
                return Effect{"SFX", false, {std::move(crowd)}};
            }},
        {"DisconnectController",
            [] {
                return Ui(Arpeggio({79, 76, 72}, 0.08, 0.25, Wave::Triangle));
            }},
        {"error",
            [] {
                Signal buzz = Concat({Blip(180.0, 170.0, 0.12, Wave::Square, 0.1), Silence(0.05),
                    Blip(180.0, 160.0, 0.16, Wave::Square, 0.1)});
                LowPass(buzz, 1800.0);
                return Ui(buzz);
            }},
        {"KVD_01A",
            [] {
                return Ui(Arpeggio({67, 71, 74, 79, 83}, 0.07, 0.8, Wave::Sine));
            }},
        {"high_06_01", [] { return Sfx(EngineRev(8, 3000.0, 6800.0, 1.0, 82)); }},
        {"hitcar",
            [] {
                return Takes([](std::uint32_t seed) { return Impact(seed, 140.0, 1500.0, 0.35f, 0.35); }, 91);
            }},
        {"hitwall",
            [] {
                return Takes([](std::uint32_t seed) { return Impact(seed, 90.0, 900.0, 0.0f, 0.45); }, 95);
            }},
        {"leaderboardtabs",
            [] {
                return Ui(Concat({Blip(1200.0, 1200.0, 0.03, Wave::Sine, 0.01),
                    Blip(900.0, 900.0, 0.05, Wave::Sine, 0.015)}));
            }},
        {"MPleftroom",
            [] {
                Signal bells = Bell(Note(79), 0.6);
                MixInto(bells, Bell(Note(72), 0.6), 0.15);
                return Ui(Concat({bells, Silence(0.15)}));
            }},
        {"multiplayerBell01", [] { return Ui(Bell(Note(88), 1.0)); }},
        {"multiplayerBell02", [] { return Ui(Bell(Note(83), 0.8)); }},
        {"newlaptime",
            [] {
                return Ui(Arpeggio({72, 76, 79, 84, 88}, 0.09, 0.5, Wave::Square));
            }},
        {"pointsupdate", [] { return Ui(Ticks(14, 0.04, 1400.0)); }},
        {"raceresults",
            [] {
                Signal swell = Chord({Note(60), Note(64), Note(67), Note(72)}, 1.5, Wave::Saw, 0.25f);
                LowPass(swell, 2200.0);
                Fades(swell, 0.6, 0.5);
                // The hit lands at 0.6 s, just as the chord's fade-in reaches full level.
                MixInto(swell, Impact(101, 80.0, 700.0, 0.0f, 0.4), 0.6, 0.8f);
                return Ui(swell);
            }},
        {"RockFashion",
            [] {
                return Music(Riff({{52}, {55}, {57}, {55}}, 120.0, 111, false));
            }},
        {"select", [] { return Ui(Blip(880.0, 1320.0, 0.09, Wave::Triangle, 0.04)); }},
        {"seriesname",
            [] {
                Signal name = Whoosh(0.8, 121);
                // The whoosh lasts 0.8 s and peaks halfway, so the hit at 0.4 s falls on its
                // loudest point.
                MixInto(name, Impact(122, 70.0, 600.0, 0.0f, 0.4), 0.4, 0.6f);
                return Ui(name);
            }},
        {"skidlong", [] { return Sfx(Skid()); }},
        {"slider", [] { return Ui(Blip(2500.0, 2500.0, 0.012, Wave::Sine, 0.003)); }},
        {"snap",
            [] {
                Signal snap = FilteredNoise(0.05, 131, 1800.0, 8000.0);
                Envelope(snap, 0.0005, 0.006);
                return Ui(snap);
            }},
        {"ss_high_04", [] { return Sfx(EngineRev(8, 2500.0, 6000.0, 1.0, 83)); }},
        {"startRace321",
            [] {
                // The half-life is nearly as long as the beep, so it still has around 40 percent
                // of its level at the end. The closing fade in Ui() is what stops it from
                // clicking.
                Signal beep = Blip(880.0, 880.0, 0.25, Wave::Square, 0.2);
                LowPass(beep, 3000.0);
                return Ui(beep);
            }},
        {"statsupdate",
            [] {
                return Ui(Arpeggio({81, 88}, 0.08, 0.22, Wave::Sine));
            }},
        {"success",
            [] {
                return Ui(Arpeggio({72, 76, 79, 84}, 0.08, 0.35, Wave::Triangle));
            }},
        {"tabChange", [] { return Ui(Whoosh(0.25, 141)); }},
        {"tearoff", [] { return Sfx(Tear()); }},
        {"UptempoRock",
            [] {
                return Music(Riff({{57}, {60}, {62}, {60}}, 150.0, 151, false));
            }},
        {"USA", [] { return Music(Anthem(65)); }},
        {"WildVocalRaceRock",
            [] {
                return Music(Riff({{52}, {50}, {48}, {50}}, 132.0, 161, true));
            }},
        {"yellowPin",
            [] {
                // A 10 ms burst of noise marks the stick, and the blip that follows rises by an
                // octave.
                Signal pin = Concat(
                    {FilteredNoise(0.01, 171, 1000.0, 6000.0), Blip(700.0, 1400.0, 0.15, Wave::Sine, 0.05)});
                return Ui(pin);
            }},
    };
    return recipes;
}

} // namespace

// Every successful call synthesises the sound again, so a caller that needs it repeatedly should
// keep the result. An unknown name gives an empty optional rather than an error.
std::optional<Effect> MakeEffect(std::string_view name)
{
    const auto& recipes = Recipes();
    const auto found = recipes.find(name);
    if (found == recipes.end()) {
        return std::nullopt;
    }
    return found->second();
}

} // namespace soundgen
