#pragma once

// One builder per front-end screen, each in its own file of this folder; BuildFrontEndScreens
// (frontend/FrontEnd.h) calls them in the order the screens canvas draws them.

#include "platform/engine/GameObject.h"

class CarSelectionUI;
class TrackSelectionUI;
class RaceSetupUI;
class ControlsUI;
class AppSettingsUI;
class LeaderboardsUI;
class CareerUI;
class GarageUI;
class StoreUI;
class StatisticsUI;

namespace frontend {

CarSelectionUI& BuildCarSelection(engine::GameObject& canvas);
TrackSelectionUI& BuildTrackSelection(engine::GameObject& canvas);
RaceSetupUI& BuildRaceSetup(engine::GameObject& canvas);
ControlsUI& BuildControls(engine::GameObject& canvas);
AppSettingsUI& BuildAppSettings(engine::GameObject& canvas);
LeaderboardsUI& BuildLeaderboards(engine::GameObject& canvas);
CareerUI& BuildCareer(engine::GameObject& canvas);
GarageUI& BuildGarage(engine::GameObject& canvas);
StoreUI& BuildStore(engine::GameObject& canvas);
StatisticsUI& BuildStatistics(engine::GameObject& canvas);
// The first-time flow's overlay on the template's root.
void BuildFTUE(engine::GameObject& root);

// The templates the garage and the skin preview copy for their buttons and swatches, by
// resource path (RegisterFrontEndTemplates registers them).
inline constexpr const char* kCarSkinButtonTemplate = "UI/Garage/CarSkinButtonElement";
inline constexpr const char* kCarPartColourElementTemplate = "UI/Garage/CarPartColourElement";
inline constexpr const char* kStoreSkinButtonTemplate = "UI/Store/StoreSkinButtonElement";
void BuildCarSkinButtonTemplate(engine::GameObject& root);
void BuildCarPartColourTemplate(engine::GameObject& root);
void BuildStoreSkinButtonTemplate(engine::GameObject& root);

} // namespace frontend
