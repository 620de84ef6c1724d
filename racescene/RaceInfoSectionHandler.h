#pragma once

// The race information panel of the results and pause screens: the track's pictures, the race
// type (or the race-weekend phase, or the career cup), the car class, the difficulty and laps.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <string>

class RaceInfoSectionHandler : public engine::Behaviour {
public:
    engine::Ref<ui::Image> TrackBackgroundImage;
    engine::Ref<ui::Image> TrackIconImage;
    engine::Ref<ui::Text> RaceTypeText;
    engine::Ref<ui::Text> CarModelText;
    engine::Ref<ui::Text> DifficultyLapsAndText;

    void RefreshVisuals();
    // Texts only; the results screen previews the next race-weekend phase with them.
    std::string UpdateRaceTypeText(const std::string& raceWeekendTerm) const;
    std::string UpdateCarModelText(const std::string& raceWeekendTerm) const;
    std::string UpdateDifficultyAndLapsText(const std::string& difficulty, const std::string& laps) const;
};
