#pragma once

// The localisation terms the game's enumeration members name (their descriptions): what a
// screen translates to show a track, a car class, a weekend phase, a difficulty or a time of day.

#include "foundation/GameConstants.h"

#include <string>

namespace GameConstants {

inline std::string DescriptionTerm(Tracks track) { return std::string(zorvex::EnumName(track)) + "TrackNameKey"; }

inline std::string DescriptionTerm(CarTypes car)
{
    switch (car) {
    case CarTypes::SuperLateModel: return "SuperLateCarKey";
    case CarTypes::AMod: return "AModCarKey";
    case CarTypes::CrateLateModel: return "CrateLateCarKey";
    case CarTypes::BMod: return "BModCarKey";
    case CarTypes::StreetStock: return "StreetStockCarKey";
    }
    return {};
}

// None has no term.
inline std::string DescriptionTerm(RaceWeekendPhase phase)
{
    return phase == RaceWeekendPhase::None ? std::string() : std::string(zorvex::EnumName(phase)) + "Key";
}

inline std::string DescriptionTerm(AIDifficulty difficulty) { return std::string(zorvex::EnumName(difficulty)) + "DifficultyKey"; }

inline std::string DescriptionTerm(DayNight time)
{
    switch (time) {
    case DayNight::Day: return "DayKey";
    case DayNight::Night: return "NightKey";
    case DayNight::SunSet: return "SunsetKey";
    }
    return {};
}

} // namespace GameConstants
