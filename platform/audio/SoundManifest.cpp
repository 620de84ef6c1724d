/*
 * Reads a JSON manifest and sets up the mixer and the sound library from it. LoadSoundManifest
 * parses the file and passes it to a ManifestReader, which makes the mixer groups first, because
 * sound groups and playlists then look up their outputs by name. Sound files go through a cache
 * that lasts for one load. A missing group or file is recorded and skipped, whereas a value of the
 * wrong JSON type throws and ends the reading there.
 */
#include "platform/audio/SoundManifest.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace audio {

namespace {

// The member when present; an empty value (which iterates as nothing) otherwise.
const nlohmann::json& Section(const nlohmann::json& parent, const char* key)
{
    // Static because a reference to it is returned; a null JSON value gives no items in either
    // kind of loop used below.
    static const nlohmann::json none;
    const auto found = parent.find(key);
    return found != parent.end() ? *found : none;
}

// Holds the state of one load: the clip cache and the failures, which the caller takes over at the
// end. The mixer and the library are borrowed.
class ManifestReader {
public:
    ManifestReader(std::filesystem::path folder, Mixer& mixer, SoundLibrary& library)
        : folder_(std::move(folder)), mixer_(mixer), library_(library)
    {
    }

    void Read(const nlohmann::json& manifest)
    {
        // Groups are made in array order, so a parent must be listed before its children; a child
        // listed first is reported and left out.
        for (const auto& entry : Section(manifest, "mixer")) {
            ReadGroup(entry);
        }
        for (const auto& [name, entry] : Section(manifest, "soundGroups").items()) {
            SoundGroupSettings settings;
            settings.output = Output(entry, name);
            // Any text other than exactly "Random" means turns, with no failure recorded.
            settings.pick =
                entry.value("pick", "RoundRobin") == "Random" ? ClipPick::Random : ClipPick::RoundRobin;
            settings.volume = entry.value("volume", 1.0f);
            settings.loop = entry.value("loop", false);
            // The group is added even if none of its files loaded, so its name is known and
            // playing it is merely silent.
            library_.AddSoundGroup(name, Clips(entry), settings);
        }
        for (const auto& [name, entry] : Section(manifest, "playlists").items()) {
            library_.AddPlaylist(name, Clips(entry), Output(entry, name));
            // The playlist has to be in the library before it can be started by name.
            if (entry.value("playOnStart", false)) {
                library_.StartPlaylist(name);
            }
        }
        for (const auto& [name, file] : Section(manifest, "clips").items()) {
            // A clip that failed to load is not added, so FindClip returns null for its name.
            if (ClipPtr clip = Load(file.get<std::string>())) {
                library_.AddClip(name, std::move(clip));
            }
        }
    }

    std::vector<std::string> failures;

private:
    void ReadGroup(const nlohmann::json& entry)
    {
        const std::string name = entry.value("group", "");
        const auto parent = mixer_.FindGroup(entry.value("parent", "Master"));
        if (name.empty() || !parent) {
            Fail(fmt::format("mixer group '{0}' has no parent group", name));
            return;
        }
        const GroupId group = mixer_.AddGroup(name, *parent);
        // The contains check must come first: operator[] on a const JSON object requires the key
        // to exist.
        if (entry.contains("parameter")) {
            mixer_.ExposeParameter(entry["parameter"].get<std::string>(), group);
        }
    }

    GroupId Output(const nlohmann::json& entry, const std::string& owner)
    {
        const std::string name = entry.value("output", "Master");
        if (const auto group = mixer_.FindGroup(name)) {
            return *group;
        }
        Fail(fmt::format("'{0}' names the unknown mixer group '{1}'", owner, name));
        // Falling back to the master group keeps the sound audible although its output name is
        // wrong.
        return kMasterGroup;
    }

    std::vector<ClipPtr> Clips(const nlohmann::json& entry)
    {
        std::vector<ClipPtr> clips;
        for (const auto& file : Section(entry, "files")) {
            if (ClipPtr clip = Load(file.get<std::string>())) {
                clips.push_back(std::move(clip));
            }
        }
        return clips;
    }

    // Entries that name the same file share one clip. The key is the text as written, so two
    // spellings of one path load twice.
    ClipPtr Load(const std::string& file)
    {
        if (const auto cached = cache_.find(file); cached != cache_.end()) {
            return cached->second;
        }
        ClipPtr clip = LoadWav(folder_ / file);
        if (!clip) {
            Fail(fmt::format("sound file '{0}' could not be loaded", file));
        }
        // A failed load is stored too, as null, so a bad file used by three groups is tried and
        // reported once.
        cache_[file] = clip;
        return clip;
    }

    void Fail(std::string failure)
    {
        engine::Log::Error("Sound manifest: {0}", failure);
        failures.push_back(std::move(failure));
    }

    std::filesystem::path folder_;
    Mixer& mixer_;
    SoundLibrary& library_;
    std::map<std::string, ClipPtr> cache_;
};

} // namespace

ManifestLoad LoadSoundManifest(const std::filesystem::path& manifest, Mixer& mixer, SoundLibrary& library)
{
    ManifestLoad result;
    std::ifstream file(manifest);
    // With exceptions turned off, bad syntax comes back as a discarded value, which the check
    // below catches along with a top-level value that is not an object.
    nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (!file || json.is_discarded() || !json.is_object()) {
        result.failures.push_back(fmt::format("sound manifest {0} could not be read", manifest.string()));
        engine::Log::Error("Sound manifest: {0}", result.failures.back());
        return result;
    }
    ManifestReader reader(manifest.parent_path(), mixer, library);
    try {
        reader.Read(json);
    } catch (const nlohmann::json::exception& error) {
        // What was set up before the exception stays in place. The reader lives outside the try
        // block, so its earlier failures are kept and this one is added last.
        reader.failures.push_back(
            fmt::format("sound manifest {0} is malformed: {1}", manifest.string(), error.what()));
        engine::Log::Error("Sound manifest: {0}", reader.failures.back());
    }
    result.failures = std::move(reader.failures);
    return result;
}

} // namespace audio
