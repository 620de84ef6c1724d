#pragma once

#include "tools/soundgen/Synth.h"

#include <vector>

namespace soundgen {

struct BarChord {
    int root; // MIDI note of the chord's root
    bool minor = false;
};

struct SongStyle {
    double bpm = 120.0;
    Wave pad = Wave::Saw;
    double padCutoff = 1800.0;
    float padLevel = 0.25f;
    float bassLevel = 0.5f;
    float arpeggioLevel = 0.15f;
    float drumLevel = 0.5f;
    bool rock = false; // distorted power chords on the eighths in place of the pad
    std::uint32_t seed = 1;
};

// One chord per bar of four beats. Every note is mixed in circularly, so the tails at the end
// sound over the start and the song loops without a seam.
Signal Song(const std::vector<BarChord>& bars, const SongStyle& style);

// The menu loops, 8 to 15 seconds each.
std::vector<Signal> RoomsMusicLoops();

} // namespace soundgen
