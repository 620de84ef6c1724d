#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace audio {

class Mixer;
class SoundLibrary;

struct ManifestLoad {
    // One line per group, parameter or file that could not be set up.
    std::vector<std::string> failures;
    bool Ok() const { return failures.empty(); }
};

// Sets up the mixer and the library from a sound manifest (the generated
// assets/sounds/manifest.json): the mixer's groups and exposed parameters, the sound
// groups, the playlists (those marked "playOnStart" start playing) and the named clips.
// File names are relative to the manifest's folder. What fails is logged and skipped.
//
//   { "mixer": [ { "group": "Music", "parent": "Master", "parameter": "Music" } ],
//     "soundGroups": { "click": { "output": "UI", "pick": "RoundRobin", "files": [ "click.wav" ] } },
//     "playlists": { "Menu": { "output": "Music", "playOnStart": true, "files": [ "a.wav" ] } },
//     "clips": { "Engine/SuperLateModel": "engine.wav" } }
ManifestLoad LoadSoundManifest(const std::filesystem::path& manifest, Mixer& mixer, SoundLibrary& library);

} // namespace audio
