/*
 * Builds the shell's screen set as a tree of canvases under the manager's object and stores a
 * reference to what it builds in UIManager. The canvases are numbered by layer: dirt -101,
 * background 0, screens 10, bars 20, popups 30. Within one canvas the order of the build calls
 * decides what covers what, so moving a call can change the picture.
 */
#include "shell/ShellScreens.h"

#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "shell/UIManager.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include <utility>

namespace Build = ui::Build;
using engine::GameObject;

void BuildShellScreens(GameObject& object, const ScreenBuilders& builders)
{
    Build::Rect(object).Stretch();
    // Dereferenced without a check, so the caller must have added the UIManager component already.
    UIManager& screens = *object.GetComponent<UIManager>();

    GameObject& background = Build::CanvasRoot("MainBackgroundCanvas", 0, &object.transform());
    // The backdrop is only a picture, so it must not catch pointer events.
    Build::AddImage(Build::Element(background, "Backdrop"), ui::CurrentTheme().backdrop).raycastTarget = false;
    screens.MainBackgroundCanvas = &background;

    GameObject& canvas = Build::CanvasRoot("ScreensCanvas", 10, &object.transform());
    screens.HomeScreenUIInstance = &screens::BuildHomeScreen(canvas);
    // A supplied builder replaces the empty frames entirely, so it has to set the manager's
    // references that BuildMenuFrames would have set.
    if (builders.frontend) {
        builders.frontend(screens, canvas);
    } else {
        screens::BuildMenuFrames(screens, canvas);
    }
    if (builders.race) {
        builders.race(screens, canvas);
    } else {
        screens.InGameScreenUIInstance = &screens::BuildInGameScreen(canvas);
    }
    screens.EndOfRaceUIInstance = &screens::BuildEndOfRace(canvas);
    screens.MultiplayerMenuUIInstance = &screens::BuildMultiplayerMenu(canvas);
    for (auto [id, placeholder] : {std::pair{UIManager::UIScreen::MultiPlayerLobby, &screens::BuildLobby(canvas)},
                                   std::pair{UIManager::UIScreen::MultiPlayerWaitingRoom, &screens::BuildWaitingRoom(canvas)}}) {
        // The lambda copies the pointer, since the loop variable is gone by the time the manager
        // calls it. The screen must therefore live as long as its registration.
        screens.RegisterScreen(id, *placeholder, [placeholder](bool state) { placeholder->Show(state); });
    }
    screens.PauseMenuUIInstance = &screens::BuildPauseMenu(canvas);
    screens.NoInternetConnectionBlocker = &screens::BuildNoInternetConnectionBlocker(canvas);
    // Last, so that it covers the pause menu that a restart leaves open.
    screens.LoadingScreenUIInstance = &screens::BuildLoadingScreen(canvas);

    GameObject& bars = Build::CanvasRoot("BarsCanvas", 20, &object.transform());
    screens.TopBarUIInstance = &screens::BuildTopBar(bars);
    screens.BottomBarUIInstance = &screens::BuildBottomBar(bars);

    GameObject& popups = Build::CanvasRoot("PopupsCanvas", 30, &object.transform());
    screens.VersionErrorUIInstance = &screens::BuildVersionError(popups);
    screens.GenericWarningUIInstance = &screens::BuildGenericWarning(popups);
    screens.HelpPopupInstance = &screens::BuildHelpPopup(popups);
    // A popup over the screens, also over the first-time flow.
    screens.LinkErrorUInstance = &screens::BuildLinkError(popups);
    screens.NewsParentPanel = &screens::BuildNewsPanel(popups);

    GameObject& dirt = Build::CanvasRoot("DirtOnScreenCanvas", -101, &object.transform());
    screens.DirtOnScreenCanvas = dirt.GetComponent<ui::Canvas>();
    // Switched off only after its Canvas reference is stored, so the dirt starts hidden and the
    // manager can still reach it.
    dirt.SetActive(false);

    // These two names must match the ones registered in RegisterShellTemplates.
    screens.FTUEUITemplate = "UI/FTUEUI";
    screens.FTUEPopupTemplate = "UI/FTUEPopup";
}

void RegisterShellTemplates()
{
    // The lambda runs on the root it is handed, stretching it first and then adding the component,
    // so no screen is made at registration.
    engine::Templates::Register("UI/FTUEUI", [](GameObject& root) {
        Build::Rect(root).Stretch();
        root.AddComponent<FirstTimeFlowScreen>();
    });
    engine::Templates::Register("UI/FTUEPopup", [](GameObject& root) {
        Build::Rect(root).Stretch();
        root.AddComponent<FirstVisitPopup>();
    });
}
