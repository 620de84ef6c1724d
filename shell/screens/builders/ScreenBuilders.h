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
class InGameScreen;
class EndOfRaceUI;
class LinkErrorUI;
class PlaceholderScreen;
class UIManager;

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
InGameScreen& BuildInGameScreen(engine::GameObject& canvas);
EndOfRaceUI& BuildEndOfRace(engine::GameObject& canvas);
LinkErrorUI& BuildLinkError(engine::GameObject& canvas);
PlaceholderScreen& BuildLobby(engine::GameObject& canvas);
PlaceholderScreen& BuildWaitingRoom(engine::GameObject& canvas);
// The front-end menus' screens as empty frames, when the menus do not build their own.
void BuildMenuFrames(UIManager& manager, engine::GameObject& canvas);

} // namespace screens
