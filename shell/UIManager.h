#pragma once

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "platform/ui/Widgets.h"
#include "shell/HomeScreenUI.h"
#include "shell/LoadingScreenUI.h"
#include "shell/MultiplayerMenuUI.h"
#include "shell/screens/MenuBars.h"
#include "shell/screens/MenuScreens.h"
#include "shell/screens/OnlineScreens.h"
#include "shell/screens/Popups.h"
#include "shell/screens/RaceScreens.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace UIManagerEnums {
ZORVEX_ENUM(UIScreen, std::int32_t,
            None = 0, HomeScreen = 1, InGame = 2, CarSelection = 3, TrackSelection = 4, RaceSetup = 5,
            MultiPlayerMenu = 6, MultiPlayerLobby = 7, MultiPlayerWaitingRoom = 8, MultiPlayerFilter = 9,
            CareerScreen = 10, EndOfCareerCup = 11, GarageScreen = 12, Store = 13, LoadingScreen = 14,
            PauseMenu = 15, EndOfRace = 16, VersionError = 17, LinkError = 18, LeaderboardsScreen = 19,
            ControlsScreen = 20, AppSettingsScreen = 21, StatisticsScreen = 22, AFKWarningScreen = 23,
            GenericWarning = 24, BannedWarningScreen = 25, FailedJoinRoomWarning = 26)
ZORVEX_ENUM(TrackIconType, std::int32_t, Transparent = 0, Small = 1, Big = 2)
} // namespace UIManagerEnums

// Every screen change goes through this persistent manager: it keeps the navigation history
// from which Back and Home are derived, switches the menu chrome per screen, hides every screen
// before showing the one asked for and hands the controller focus to it.
class UIManager : public KVDSingleton<UIManager> {
public:
    using UIScreen = UIManagerEnums::UIScreen;
    using TrackIconType = UIManagerEnums::TrackIconType;

    static constexpr std::string_view TRACK_SELECTION_ICONS_TRANSPARENT = "TrackSelectionIconsTransparent";
    static constexpr std::string_view TRACK_SELECTION_ICONS_SMALL = "TrackSelectionIconsSmall";
    static constexpr std::string_view TRACK_SELECTION_ICONS_BIG = "TrackSelectionIconsBig";
    static constexpr std::string_view TIME_OF_DAY_ICONS = "TimeOfDayIcons";
    static constexpr std::string_view DC_PLAYER_APPEND = "_DC";
    static constexpr std::string_view NEWS_ID = "7SkinStoreRelease";

    // Screen references: set by the scene, or found among the descendants when created. The
    // front-end menus' screens are set by their builders (shell/screens/MenuScreens.h).
    engine::Ref<HomeScreenUI> HomeScreenUIInstance;
    engine::Ref<TopBarUI> TopBarUIInstance;
    engine::Ref<BottomBarUI> BottomBarUIInstance;
    engine::Ref<CarSelectionScreen> CarSelectionUIInstance;
    engine::Ref<TrackSelectionScreen> TrackSelectionUIInstance;
    engine::Ref<RaceSetupScreen> RaceSetupUIInstance;
    engine::Ref<LoadingScreenUI> LoadingScreenUIInstance;
    engine::Ref<InGameScreen> InGameScreenUIInstance;
    engine::Ref<PauseMenuUI> PauseMenuUIInstance;
    engine::Ref<ControlsScreen> ControlsUIInstance;
    engine::Ref<AppSettingsScreen> AppSettingsUIInstance;
    engine::Ref<EndOfRaceUI> EndOfRaceUIInstance;
    engine::Ref<VersionErrorUI> VersionErrorUIInstance;
    engine::Ref<LinkErrorUI> LinkErrorUInstance;
    engine::Ref<MenuScreen> LeaderboardsUInstance;
    engine::Ref<CareerScreen> CareerUIInstance;
    engine::Ref<MenuScreen> GarageUIInstance;
    engine::Ref<MenuScreen> StoreUIInstance;
    engine::Ref<MenuScreen> StatisticsUIInstance;
    engine::Ref<MultiplayerMenuUI> MultiplayerMenuUIInstance;
    // The lobby and the waiting room belong to online/, which registers them at boot.
    engine::Ref<::UIScreen> MultiPlayerLobbyUIInstance;
    engine::Ref<::UIScreen> MultiPlayerWaitingRoomUIInstance;
    engine::Ref<GenericWarningUI> GenericWarningUIInstance; // set by the scene
    engine::Ref<HelpPopup> HelpPopupInstance;

    // Template paths of the first-time flow screen and its introduction popup.
    std::string FTUEUITemplate;
    std::string FTUEPopupTemplate;
    engine::Ref<NewsUI> NewsParentPanel;
    engine::Ref<engine::GameObject> MainBackgroundCanvas;
    engine::Ref<engine::GameObject> NoInternetConnectionBlocker;
    engine::Ref<ui::Canvas> DirtOnScreenCanvas;
    // The mud splats: their pictures (resource paths) and the template of one splat (an image on
    // its rectangle). Made once after the first home screen, a hundred of them, and recycled.
    std::vector<std::string> ScreenDirtSprites;
    std::string DirtTemplate;

    FirstVisitPopup* FtuePopupInstance() const { return _ftuePopupInstance.get(); }
    bool IsFTUEPopupShown = false;
    FirstTimeFlowScreen* FtueUiInstance() const { return _ftueUiInstance.get(); }

    void Awake() override;
    void Start() override;

    UIScreen CurrentUIScreen() const;
    UIScreen PreviousUIScreen() const;
    const std::vector<UIScreen>& NavigationHistory() const { return _navigationHistory; }
    std::string TitleKey() const;
    bool IsInFTUE() const { return static_cast<bool>(_ftueUiInstance); }

    void ShowUI(UIScreen uiscreen);
    void ShowPreviousScreen() { ShowUI(PreviousUIScreen()); }
    void ClearNavigationHistory() { _navigationHistory.clear(); }
    void ClearNavigationHistoryFromScreen(UIScreen screen);
    void OnExitingRace();

    void ShowFTUE();
    void ShowFTUEPopup();

    // A screen of a subsystem above the shell, shown and hidden through show under its
    // identifier; it takes the place of the placeholder (or screen) registered before.
    void RegisterScreen(UIScreen id, ::UIScreen& screen, std::function<void(bool)> show);

    // The resource path of a track's icon ("{0}/{1}": icon folder, track member name).
    std::string GetSpriteForTrack(GameConstants::Tracks trackName, TrackIconType iconType) const;
    std::string GetTimeOfDayIcon(GameConstants::DayNight timeOfDay) const;

    // Places one splat at the normalised screen point (x, y; z is ignored); nothing while
    // every splat is in use or none exists yet.
    void AddScreenDirt(engine::Vector3 screenPosition);
    // Wipes every splat away from the right edge to the left in twenty frames; ignored while a
    // wipe runs.
    void CleanScreenDirt();
    std::size_t ScreenDirtShown() const { return _dirtOnScreen.size(); }
    std::size_t ScreenDirtIdle() const { return _dirtPooler.size(); }

    // Every screen shown, in order, for those who follow the flow (the script runner).
    engine::Event<UIScreen> OnScreenShown;

private:
    void HideAllUI();
    void ShowHomeScreenWork();
    void ShowChrome(bool state);
    engine::Routine CreateScreenDirtPool();
    engine::Routine CleanScreenDirtRoutine(float start);

    void ShowRegistered(UIScreen id, bool state);

    struct RegisteredScreen {
        engine::Ref<::UIScreen> screen;
        std::function<void(bool)> show;
    };
    std::map<UIScreen, RegisteredScreen> _registeredScreens;
    engine::Ref<FirstVisitPopup> _ftuePopupInstance;
    engine::Ref<FirstTimeFlowScreen> _ftueUiInstance;
    std::vector<UIScreen> _navigationHistory;
    bool _isNewsShown = false;
    std::optional<engine::Coroutine> _cleanScreenDirtRoutineHandle;
    std::vector<engine::Ref<ui::RectTransform>> _dirtOnScreen;
    std::deque<engine::Ref<ui::RectTransform>> _dirtPooler;
};
