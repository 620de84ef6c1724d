#pragma once

// Builds the in-race screen into the screen set at boot (in place of the shell's empty frame),
// with the templates of its name tags and of the screen's mud splats.

#include "platform/engine/GameObject.h"

class RaceInfoSectionHandler;
class UIManager;

inline constexpr const char* kTrackerTagTemplate = "UI/TrackerOHD";
inline constexpr const char* kScreenDirtTemplate = "UI/ScreenDirt";

// Registers the two templates (again after an engine reset).
void RegisterRaceScreenTemplates();
// Builds "InGameScreenUI" under the screens canvas and sets the manager's reference to it, the
// splat template and the splat pictures.
void BuildRaceScreens(UIManager& manager, engine::GameObject& screensCanvas);
// Builds the race information panel ("RaceInfoSection": track pictures, race type, class,
// difficulty and laps) centred at a point of the parent, 320 x 150 canvas units.
RaceInfoSectionHandler& BuildRaceInfoSection(engine::GameObject& parent, engine::Vector2 centre);
