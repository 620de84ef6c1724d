#pragma once

// What makes a track scene visible: the dirt surface with its verges, the outer walls, the
// infield, the ground around it, light poles, the racing-line display, the view of the chase
// camera and one lighting set per time of day.
//
// The lighting sets are the objects "TimeOfDay/Day", "TimeOfDay/SunSet" and "TimeOfDay/Night",
// each with its sun (or floodlight) and scene lighting from the time-of-day data, the night one
// also with the lamps' glow; the track's post-processor keeps only the chosen one at the first
// frame. The look also carries the trackside boards, the start-finish flag, the crowd, the mud
// thrower and the tyre marks.

#include "foundation/GameConstants.h"
#include "race/TrackScene.h"

#include <functional>

namespace engine {
class GameObject;
}

// A track-scene step that builds the look; timeOfDay is asked once per scene build.
TrackSceneStep TrackLookStep(std::function<GameConstants::DayNight()> timeOfDay);
// The same in the time of day the race launch chose (ApplicationManager), Day without one.
TrackSceneStep TrackLookStep();

