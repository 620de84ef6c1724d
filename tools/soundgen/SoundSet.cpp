/*
 * Assembles the full set of sounds together with a JSON manifest that refers to them by path.
 * Named effects come first, then the menu music, engine loops and car layers; each step moves its
 * signals into the file list and records the same path in the manifest, so the two must stay in
 * step. A named sound without a recipe is collected in the missing list and gets no manifest
 * entry.
 */
#include "tools/soundgen/SoundSet.h"

#include "foundation/GameConstants.h"
#include "shell/SoundNames.h"
#include "tools/soundgen/CarLayers.h"
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/EngineLoops.h"
#include "tools/soundgen/MusicLoops.h"

#include <fmt/format.h>

namespace soundgen {

SoundSet BuildSoundSet()
{
    SoundSet set;
    auto& manifest = set.manifest;
    manifest["sampleRate"] = kRate;
    manifest["engineLoopRpm"] = kEngineLoopRpm;
    manifest["mixer"] = nlohmann::ordered_json::array();
    for (const char* group : {"Music", "VehicleSounds", "SFX", "UI"}) {
        manifest["mixer"].push_back({{"group", group}, {"parent", "Master"}, {"parameter", group}});
    }

    manifest["soundGroups"] = nlohmann::ordered_json::object();
    for (const auto& member : zorvex::EnumMembers<SoundNames>()) {
        const std::string name(member.name);
        std::optional<Effect> effect = MakeEffect(name);
        if (!effect) {
            // Collecting the name and going on lets one run report all the missing recipes.
            set.missing.push_back(name);
            continue;
        }
        const std::string folder =
            effect->output == "UI" ? "ui" : (effect->output == "Music" ? "music" : "effects");
        auto files = nlohmann::ordered_json::array();
        for (std::size_t take = 0; take < effect->takes.size(); ++take) {
            // A single take keeps the plain name, as in effects/name.wav; several takes are
            // numbered from one, as in effects/name_1.wav and effects/name_2.wav.
            const std::string path = effect->takes.size() == 1
                ? fmt::format("{0}/{1}.wav", folder, name)
                : fmt::format("{0}/{1}_{2}.wav", folder, name, take + 1);
            files.push_back(path);
            set.files.push_back({path, std::move(effect->takes[take])});
        }
        manifest["soundGroups"][name] = {{"output", effect->output},
            {"pick", effect->randomPick ? "Random" : "RoundRobin"}, {"files", files}};
    }

    auto loops = nlohmann::ordered_json::array();
    std::vector<Signal> music = RoomsMusicLoops();
    for (std::size_t i = 0; i < music.size(); ++i) {
        const std::string path = fmt::format("music/RoomsMusicLoop{0}.wav", i + 1);
        loops.push_back(path);
        set.files.push_back({path, std::move(music[i])});
    }
    // The menu scene's playlist starts with the game; the audio manager only fades it.
    manifest["playlists"]["RoomsMusicLoops"] = {{"output", "Music"}, {"playOnStart", true}, {"files", loops}};

    manifest["clips"] = nlohmann::ordered_json::object();
    for (const auto& car : zorvex::EnumMembers<GameConstants::CarTypes>()) {
        const std::string path = fmt::format("engines/{0}.wav", car.name);
        manifest["clips"][fmt::format("Engine/{0}", car.name)] = path;
        set.files.push_back({path, EngineLoop(car.value)});
    }
    // The crowd's loop at the track plays the crowd sound's take as a named clip.
    manifest["clips"]["Crowd"] = "effects/crowd.wav";
    // The car's one-shots sit apart from its loops.
    for (CarLayerClip& clip : CarLayerClips()) {
        const std::string path =
            fmt::format("car/{0}{1}.wav", clip.loops ? "" : "oneshots/", clip.name.substr(clip.name.find('/') + 1));
        manifest["clips"][clip.name] = path;
        set.files.push_back({path, std::move(clip.signal)});
    }
    return set;
}

} // namespace soundgen
