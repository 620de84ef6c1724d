#pragma once

#include "foundation/EnumReflection.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The build scenes, each loaded by its member name.
namespace SceneConstants {

ZORVEX_ENUM(BuildSceneName, std::int32_t,
            None = -1, SplashScreen = 0, Bootstrap = 1, Empty = 2, EndOfCareer = 3,
            Floodplains = 100, ElbowsUp = 101, ZVM = 102, CushinPushin = 103, TheClip = 104,
            DownUnderSpeedway = 105, AtomicSpeedway = 106, KentuckyLakeSpeedway = 107, SlideJobCity = 108,
            SniperSpeedway = 109, Brownstown = 110, RichmondRaceway = 111, FairburySpeedway = 112)

inline constexpr int NONE_SCENE_INDEX = -1;
inline constexpr int DEFAULT_SCENES_START_INDEX = 0;
inline constexpr int TRACK_SCENES_START_INDEX = 100;

// Frames per second: the boot scene and "Empty" (the menus), and every other scene (the tracks,
// "EndOfCareer").
inline constexpr int MENU_SCENES_FRAME_RATE = 30;
inline constexpr int TRACK_SCENES_FRAME_RATE = 60;

constexpr std::string_view SceneName(BuildSceneName scene) { return zorvex::EnumName(scene); }

// The member with this name, ignoring case; None when no member matches.
BuildSceneName FromName(std::string_view name);

} // namespace SceneConstants
