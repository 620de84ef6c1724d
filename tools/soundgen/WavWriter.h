#pragma once

#include "tools/soundgen/Synth.h"

#include <filesystem>

namespace soundgen {

// Writes a mono 16-bit PCM WAV file at the synthesiser's rate; samples are clipped to [-1, 1].
// Returns false when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const Signal& signal);

} // namespace soundgen
