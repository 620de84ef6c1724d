/*
 * Reads lighting settings for each time of day from a JSON file and keeps one shared copy. SetFile
 * names the file without opening it, and the first Shipped call after that reads and caches it.
 * Read starts from the built-in defaults and overwrites only what the file supplies, so a partial
 * or unreadable file still yields a usable result.
 */
#include "racescene/visuals/TimeOfDayLighting.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

namespace {

// An empty lighting means the current file has not been read yet.
struct Shared {
    std::filesystem::path file;
    std::optional<TimeOfDayLighting> lighting;
};

Shared& TheShared()
{
    static Shared shared;
    return shared;
}

void ReadColour(const nlohmann::json& node, const char* key, engine::Color& colour)
{
    // A missing key, a non-array or fewer than three entries leaves the caller's colour as it was.
    // Three entries give alpha 1; an entry that is not a number throws, which Read catches.
    if (!node.contains(key) || !node[key].is_array() || node[key].size() < 3) return;
    const auto& v = node[key];
    colour = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
}

} // namespace

TimeOfDayLighting TimeOfDayLighting::Read(const std::filesystem::path& file)
{
    TimeOfDayLighting lighting;
    std::ifstream in(file);
    // With exceptions turned off, bad JSON comes back as a discarded value, which the check below
    // handles together with a file that did not open.
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (!in.is_open() || root.is_discarded() || !root.is_object()) {
        engine::Log::Error("The time-of-day lighting file {0} cannot be read; every time of day is lit alike", file.string());
        return lighting;
    }
    // A value of the wrong kind ends the reading there: what was already read stays, the rest
    // keeps its defaults.
    try {
        lighting.lightmapFolder = root.value("lightmapFolder", lighting.lightmapFolder);
        lighting.lightmapPath = root.value("lightmapPath", lighting.lightmapPath);
        const nlohmann::json times = root.value("times", nlohmann::json::object());
        for (const auto& member : zorvex::EnumMembers<GameConstants::DayNight>()) {
            const std::string name(member.name);
            if (!times.contains(name)) {
                engine::Log::Error("The time-of-day lighting file {0} has no entry for {1}", file.string(), name);
                continue;
            }
            const nlohmann::json& node = times[name];
            // The enum's value is the index, so every DayNight value must lie within the times
            // array.
            Time& time = lighting.times[static_cast<std::size_t>(member.value)];
            // Carries the three angles through ReadColour, seeded with the defaults so a missing
            // entry changes nothing; the fourth component is dropped.
            engine::Color euler(time.sunEuler.x, time.sunEuler.y, time.sunEuler.z, 0.0f);
            ReadColour(node, "sunEuler", euler);
            time.sunEuler = {euler.r, euler.g, euler.b};
            ReadColour(node, "sunColor", time.sunColor);
            ReadColour(node, "ambient", time.ambient);
            ReadColour(node, "sky", time.sky);
            ReadColour(node, "fog", time.fog);
            ReadColour(node, "mudColor", time.mudColor);
            time.sunIntensity = node.value("sunIntensity", time.sunIntensity);
            time.fogStart = node.value("fogStart", time.fogStart);
            time.fogEnd = node.value("fogEnd", time.fogEnd);
            time.skidMaterial = node.value("skidMaterial", time.skidMaterial);
        }
    } catch (const nlohmann::json::exception&) {
        engine::Log::Error("The time-of-day lighting file {0} has a value of the wrong kind", file.string());
    }
    return lighting;
}

void TimeOfDayLighting::SetFile(std::filesystem::path file)
{
    Shared& shared = TheShared();
    // Setting the same path again keeps the cached lighting. A new path destroys it, so references
    // from Shipped must not be held across the change.
    if (shared.file == file) return;
    shared.file = std::move(file);
    shared.lighting.reset();
}

const TimeOfDayLighting& TimeOfDayLighting::Shipped()
{
    Shared& shared = TheShared();
    // Defaults from a failed read are cached too, so the file is not tried again on each call.
    if (!shared.lighting) shared.lighting = shared.file.empty() ? TimeOfDayLighting{} : Read(shared.file);
    return *shared.lighting;
}
