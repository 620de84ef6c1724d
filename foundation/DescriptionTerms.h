#pragma once

// The localisation term that shows each member of the enumerations the menus and the race
// screens name ("SuperLateCarKey" for SuperLateModel): the members' descriptions. A value that
// names no member gives the empty term.

#include "foundation/GameConstants.h"

#include <string_view>

std::string_view DescriptionTerm(GameConstants::CarTypes value);
std::string_view DescriptionTerm(GameConstants::Tracks value);
std::string_view DescriptionTerm(GameConstants::AIDifficulty value);
std::string_view DescriptionTerm(GameConstants::SingleRaceMode value);
std::string_view DescriptionTerm(GameConstants::MultplayerMode value);
std::string_view DescriptionTerm(GameConstants::DayNight value);
std::string_view DescriptionTerm(GameConstants::RaceType value);
std::string_view DescriptionTerm(GameConstants::RaceWeekendPhase value);
