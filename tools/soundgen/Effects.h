#pragma once

#include "tools/soundgen/Synth.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

// The synthesised sound behind one named interface or effect sound.
struct Effect {
    std::string output;        // mixer group: "UI", "SFX" or "Music"
    bool randomPick = false;   // several takes, one picked at random per play
    std::vector<Signal> takes; // one or more
};

// The recipe for a named sound; none when the name has no recipe.
std::optional<Effect> MakeEffect(std::string_view name);

} // namespace soundgen
