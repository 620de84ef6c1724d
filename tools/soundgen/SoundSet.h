#pragma once

#include "tools/soundgen/Synth.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace soundgen {

struct SoundFile {
    std::string path; // relative to the sounds folder
    Signal signal;
};

// Every generated sound and the manifest that names them (the mixer layout, one sound group
// per named sound, the menu playlist and the engine loops).
struct SoundSet {
    std::vector<SoundFile> files;
    nlohmann::ordered_json manifest;
    std::vector<std::string> missing; // named sounds without a recipe
};

SoundSet BuildSoundSet();

} // namespace soundgen
