#pragma once

// One builder per screen, each in its own file of this folder, called by BuildShellScreens in
// the order the canvases draw them. A screen's contents are built in its own file.

#include "platform/engine/GameObject.h"

class HomeScreenUI;
class MultiplayerMenuUI;
class LoadingScreenUI;
class TopBarUI;
class BottomBarUI;
class GenericWarningUI;
class NewsUI;
class VersionErrorUI;
class HelpPopup;
class PauseMenuUI;
class CarSelectionUI;
class TrackSelectionUI;
class RaceSetupUI;
class InGameScreenUI;
class ControlsUI;
class AppSettingsUI;
class EndOfRaceUI;
class LinkErrorUI;
class LeaderboardsUI;
class CareerUI;
class GarageUI;
class StoreUI;
class StatisticsUI;
class PlaceholderScreen;

namespace screens {

HomeScreenUI& BuildHomeScreen(engine::GameObject& canvas);
MultiplayerMenuUI& BuildMultiplayerMenu(engine::GameObject& canvas);
LoadingScreenUI& BuildLoadingScreen(engine::GameObject& canvas);
TopBarUI& BuildTopBar(engine::GameObject& canvas);
BottomBarUI& BuildBottomBar(engine::GameObject& canvas);
GenericWarningUI& BuildGenericWarning(engine::GameObject& canvas);
NewsUI& BuildNewsPanel(engine::GameObject& canvas);
VersionErrorUI& BuildVersionError(engine::GameObject& canvas);
HelpPopup& BuildHelpPopup(engine::GameObject& canvas);
PauseMenuUI& BuildPauseMenu(engine::GameObject& canvas);
// Covers the screen between the bars while a screen that needs the internet has none.
engine::GameObject& BuildNoInternetConnectionBlocker(engine::GameObject& canvas);
CarSelectionUI& BuildCarSelection(engine::GameObject& canvas);
TrackSelectionUI& BuildTrackSelection(engine::GameObject& canvas);
RaceSetupUI& BuildRaceSetup(engine::GameObject& canvas);
InGameScreenUI& BuildInGameScreen(engine::GameObject& canvas);
ControlsUI& BuildControls(engine::GameObject& canvas);
AppSettingsUI& BuildAppSettings(engine::GameObject& canvas);
EndOfRaceUI& BuildEndOfRace(engine::GameObject& canvas);
LinkErrorUI& BuildLinkError(engine::GameObject& canvas);
LeaderboardsUI& BuildLeaderboards(engine::GameObject& canvas);
CareerUI& BuildCareer(engine::GameObject& canvas);
GarageUI& BuildGarage(engine::GameObject& canvas);
StoreUI& BuildStore(engine::GameObject& canvas);
StatisticsUI& BuildStatistics(engine::GameObject& canvas);
PlaceholderScreen& BuildLobby(engine::GameObject& canvas);
PlaceholderScreen& BuildWaitingRoom(engine::GameObject& canvas);

} // namespace screens
