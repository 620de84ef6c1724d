/*
 * Fills UIManager's fields with front-end screens that hold only the common frame: a transparent
 * full-screen button and a title, hidden at first. Leaderboards, Garage and Store use the plain
 * MenuScreen; the rest have a class of their own.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/UIManager.h"

namespace screens {

void BuildMenuFrames(UIManager& manager, engine::GameObject& canvas)
{
    manager.CarSelectionUIInstance = &Screen<CarSelectionScreen>(canvas, "CarSelectionUI", "Car Selection");
    manager.TrackSelectionUIInstance = &Screen<TrackSelectionScreen>(canvas, "TrackSelectionUI", "Track Selection");
    manager.RaceSetupUIInstance = &Screen<RaceSetupScreen>(canvas, "RaceSetupUI", "Race Setup");
    manager.ControlsUIInstance = &Screen<ControlsScreen>(canvas, "ControlsUI", "Controls");
    manager.AppSettingsUIInstance = &Screen<AppSettingsScreen>(canvas, "AppSettingsUI", "Settings");
    // BuildLeaderboards gives its screen the same object name, so calling both on one canvas would
    // leave two objects called LeaderboardsUI.
    manager.LeaderboardsUInstance = &Screen<MenuScreen>(canvas, "LeaderboardsUI", "Leaderboards");
    manager.CareerUIInstance = &Screen<CareerScreen>(canvas, "CareerUI", "Career");
    manager.GarageUIInstance = &Screen<MenuScreen>(canvas, "GarageUI", "Garage");
    manager.StoreUIInstance = &Screen<MenuScreen>(canvas, "StoreUI", "Store");
    manager.StatisticsUIInstance = &Screen<StatisticsScreen>(canvas, "StatisticsUI", "Driver Statistics");
}

} // namespace screens
