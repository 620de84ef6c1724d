#pragma once

// The lighting of each time of day and the rules for the baked-light pictures, kept as data
// (assets/lighting/TimeOfDay.json): the sun, ambient light, sky and fog, the tyre-mark material
// and the mud colour of Day, SunSet and Night; the lightmap folder "{0}{1}" (scene name, time of
// day) and path "Lightmaps/{0}/{1}" (folder, picture name).

#include "foundation/GameConstants.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <array>
#include <filesystem>
#include <string>

struct TimeOfDayLighting {
    struct Time {
        engine::Vector3 sunEuler{50.0f, -30.0f, 0.0f};
        engine::Color sunColor = engine::Color::white;
        float sunIntensity = 1.0f;
        engine::Color ambient{0.4f, 0.4f, 0.45f, 1.0f};
        engine::Color sky{0.45f, 0.62f, 0.85f, 1.0f};
        engine::Color fog{0.6f, 0.65f, 0.75f, 1.0f};
        float fogStart = 150.0f;
        float fogEnd = 900.0f;
        std::string skidMaterial;
        engine::Color mudColor{166.0f / 255.0f, 124.0f / 255.0f, 92.0f / 255.0f, 0.5f};
    };

    std::string lightmapFolder = "{0}{1}";
    std::string lightmapPath = "Lightmaps/{0}/{1}";
    std::array<Time, 3> times; // by the DayNight value

    const Time& of(GameConstants::DayNight time) const { return times[static_cast<std::size_t>(time)]; }

    // Reads the file; a missing or broken one logs an error and leaves that part at the defaults.
    static TimeOfDayLighting Read(const std::filesystem::path& file);
    // The game's file, set once the assets folder is known; read once.
    static void SetFile(std::filesystem::path file);
    static const TimeOfDayLighting& Shipped();
};
