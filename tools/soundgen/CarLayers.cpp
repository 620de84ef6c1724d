/*
 * Synthesises ten car sounds from noise, sines and engine revs: five one-second loops and five
 * one-shots. The loops are built from circularly filtered noise and whole-cycle tones, so their
 * ends meet. The one-shots decay or fade out instead. Fixed seeds are passed to the noise, and
 * CarLayerClips() gathers the results under their clip names.
 */
#include "tools/soundgen/CarLayers.h"

#include "tools/soundgen/EngineLoops.h"

#include <cmath>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979;

// One second of noise band-limited circularly, so that it loops without a seam.
Signal NoiseLoop(std::uint32_t seed, double highPass, double lowPass, float peak)
{
    Signal loop = Noise(1.0, seed);
    HighPass(loop, highPass, true);
    LowPass(loop, lowPass, true);
    LowPass(loop, lowPass, true);
    // Filtering changes the level, so the peak is set last.
    Normalize(loop, peak);
    return loop;
}

// Whole cycles of a sine over one second, so it loops too.
Signal ToneLoop(double hz, double wobbleHz, double wobble, float volume)
{
    Signal tone = Silence(1.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        tone[i] = static_cast<float>(volume * std::sin(kTwoPi * phase));
        // Summing the momentary frequency keeps the wave continuous while the pitch wobbles. With
        // 950 Hz, 6 wobbles and a depth of 40, the wobble cancels over the second and 950 whole
        // cycles remain. Fractional rates would leave a step at the seam.
        phase += (hz + wobble * std::sin(kTwoPi * wobbleHz * t)) / kRate;
    }
    return tone;
}

Signal Thump(double fromHz, double toHz, double seconds, double halfLife, std::uint32_t seed, double noiseCutoff)
{
    Signal thump = Tone(fromHz, toHz, seconds, Wave::Sine, 0.9f);
    Signal burst = Noise(seconds, seed);
    LowPass(burst, noiseCutoff);
    MixInto(thump, burst, 0.0, 0.6f);
    Envelope(thump, 0.002, halfLife);
    Normalize(thump, 0.9f);
    return thump;
}

Signal Gravel()
{
    Signal gravel = NoiseLoop(211, 700.0, 5000.0, 0.5f);
    // Stones: short clicks spread over the second, wrapping round its end.
    for (int k = 0; k < 40; ++k) {
        // A different seed for each stone keeps the 40 clicks from sounding identical.
        Signal stone = Noise(0.01, 300 + static_cast<std::uint32_t>(k));
        Envelope(stone, 0.0005, 0.002);
        MixInto(gravel, stone, k * 0.0249, 0.5f, true);
    }
    Normalize(gravel, 0.7f);
    return gravel;
}

Signal Skid()
{
    Signal skid = NoiseLoop(223, 500.0, 3000.0, 0.35f);
    // Hiss and tone each peak at 0.35, so their sum stays within 0.7 and needs no further scaling.
    MixInto(skid, ToneLoop(950.0, 6.0, 40.0, 0.35f), 0.0);
    return skid;
}

} // namespace

std::vector<CarLayerClip> CarLayerClips()
{
    std::vector<CarLayerClip> clips;
    clips.push_back({"Car/Wind", true, NoiseLoop(201, 150.0, 1200.0, 0.6f)});
    clips.push_back({"Car/Gravel", true, Gravel()});
    clips.push_back({"Car/Grass", true, NoiseLoop(217, 120.0, 700.0, 0.5f)});
    clips.push_back({"Car/Skid", true, Skid()});
    clips.push_back({"Car/Brake", true, NoiseLoop(229, 2500.0, 7000.0, 0.3f)});
    Signal gear = Tone(260.0, 120.0, 0.12, Wave::Square, 0.5f);
    LowPass(gear, 1500.0);
    // A half-life of 0.02 s fits about six times into 0.12 s, leaving under 2 percent of the level
    // at the end.
    Envelope(gear, 0.001, 0.02);
    clips.push_back({"Car/Gear", false, gear});
    clips.push_back({"Car/TireBump", false, Thump(90.0, 40.0, 0.25, 0.05, 233, 400.0)});
    Signal start = EngineRev(8, 250.0, 1100.0, 0.8, 239);
    Fades(start, 0.02, 0.1);
    clips.push_back({"Car/StartEngine", false, start});
    clips.push_back({"Car/CrashLow", false, Thump(150.0, 70.0, 0.35, 0.06, 241, 1800.0)});
    clips.push_back({"Car/CrashHigh", false, Thump(100.0, 45.0, 0.6, 0.12, 251, 3000.0)});
    return clips;
}

} // namespace soundgen
