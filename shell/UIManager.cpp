/*
 * Switches the user interface from one screen to another and remembers the path taken. ShowUI is
 * the hub: it updates the navigation history, sets the chrome, hides the screens, then shows the
 * requested one. The current and previous screens are worked out from that history, so the steps
 * after its update already see the new state. Leaving a race trims the history before calling
 * ShowUI, since a screen still in it is not appended again. Separately, a coroutine fills a pool
 * of mud splats, which are placed on their own canvas and wiped off by a second coroutine.
 */
#include "shell/UIManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/StringComparison.h"

#include <fmt/format.h>
#include "shell/ApplicationManager.h"

#include <algorithm>

namespace Helpers = KVD::Util::Helpers;
using Screen = UIManager::UIScreen;

namespace {

// Callers test the result: without an application manager they fall back to a default, such as no
// focus change, sprite 0 or the hot laps mode.
ApplicationManager* App() { return ApplicationManager::Instance(); }

void Focus(engine::GameObject* target, float delay)
{
    if (ApplicationManager* app = App()) app->UpdateSelectedObject(target, delay);
}

// Yields null both for an unset screen and for one without a first selected object. Callers read
// it after Show, so a selection the screen makes while opening counts.
template <typename T>
engine::GameObject* FirstSelected(const engine::Ref<T>& screen)
{
    return screen ? screen->FirstSelectedGo.get() : nullptr;
}

// The screens listed here lose the background, top bar and bottom bar together; a new screen gets
// all three unless it is added to the list.
bool ChromeShown(Screen screen)
{
    switch (screen) {
    case Screen::InGame:
    case Screen::LoadingScreen:
    case Screen::PauseMenu:
    case Screen::EndOfRace:
    case Screen::EndOfCareerCup: return false;
    default: return true;
    }
}

} // namespace

// Two kinds of check run here: CheckChildComponentExists for references that may be found among
// the descendants, and CheckReferenceSet for those somebody else assigns, whose setters have to
// run first.
void UIManager::Awake()
{
    KVDSingleton<UIManager>::Awake();
    using Helpers::MonobehaviourHelpers::CheckChildComponentExists;
    CheckChildComponentExists(*this, DirtOnScreenCanvas);
    CheckChildComponentExists(*this, HomeScreenUIInstance);
    CheckChildComponentExists(*this, BottomBarUIInstance);
    CheckChildComponentExists(*this, LoadingScreenUIInstance);
    CheckChildComponentExists(*this, InGameScreenUIInstance);
    CheckChildComponentExists(*this, PauseMenuUIInstance);
    CheckChildComponentExists(*this, EndOfRaceUIInstance);
    CheckChildComponentExists(*this, VersionErrorUIInstance);
    CheckChildComponentExists(*this, LinkErrorUInstance);
    CheckChildComponentExists(*this, MultiplayerMenuUIInstance);
    // The lobby and the waiting room: the online layer's, or the shell's stand-ins.
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, MultiPlayerLobbyUIInstance.get());
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, MultiPlayerWaitingRoomUIInstance.get());
    CheckChildComponentExists(*this, TopBarUIInstance);
    CheckChildComponentExists(*this, HelpPopupInstance);
    Helpers::MonobehaviourHelpers::CheckReferenceSet(*this, GenericWarningUIInstance.get());
    // The front-end menus' screens, set by their builders.
    using Helpers::MonobehaviourHelpers::CheckReferenceSet;
    CheckReferenceSet(*this, CarSelectionUIInstance.get());
    CheckReferenceSet(*this, TrackSelectionUIInstance.get());
    CheckReferenceSet(*this, RaceSetupUIInstance.get());
    CheckReferenceSet(*this, ControlsUIInstance.get());
    CheckReferenceSet(*this, AppSettingsUIInstance.get());
    CheckReferenceSet(*this, LeaderboardsUInstance.get());
    CheckReferenceSet(*this, CareerUIInstance.get());
    CheckReferenceSet(*this, GarageUIInstance.get());
    CheckReferenceSet(*this, StoreUIInstance.get());
    CheckReferenceSet(*this, StatisticsUIInstance.get());
    // Keeps the object through scene loads such as the one for EndOfCareerCup; the navigation
    // history and the splat pool live in it and would be lost with it.
    engine::DontDestroyOnLoad(gameObject());
}

// The first ShowUI meets an empty history, so the home screen becomes its first entry, the root
// that ClearNavigationHistoryFromScreen never removes. The pool fills afterwards, while the home
// screen is already up.
void UIManager::Start()
{
    ShowUI(Screen::HomeScreen);
    StartCoroutine(CreateScreenDirtPool());
}

// Makes one splat per 0.1 seconds instead of all at once, so a hundred take about ten seconds.
// Until it ends, AddScreenDirt works with the splats made so far.
engine::Routine UIManager::CreateScreenDirtPool()
{
    if (DirtTemplate.empty() || !engine::Templates::Exists(DirtTemplate) || !DirtOnScreenCanvas) co_return;
    const int sprites = static_cast<int>(ScreenDirtSprites.size());
    for (int i = 0; i < GameConstants::SCREEN_DIRT_POOL_COUNT; ++i) {
        // Tested again on each pass because the canvas may have been destroyed during the wait.
        if (!DirtOnScreenCanvas) co_return;
        engine::GameObject& splat = engine::Instantiate(DirtTemplate, &DirtOnScreenCanvas->transform());
        splat.name = fmt::format("{0}.ScreenDirt", i);
        ui::RectTransform* rect = splat.GetComponent<ui::RectTransform>();
        if (rect) {
            rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
            rect->anchoredPosition = {0.0f, 0.0f};
        }
        if (ui::Image* image = splat.GetComponentInChildren<ui::Image>(true); image && sprites > 0) {
            // The index must stay below the number of sprites; without an application manager the
            // first sprite is used for every splat.
            image->sprite = ScreenDirtSprites[static_cast<std::size_t>(App() ? App()->GetNextRandom(0, sprites) : 0)];
        }
        const int degrees = App() ? App()->GetNextRandom(-90, 90) : 0;
        splat.transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, static_cast<float>(degrees)));
        splat.SetActive(false);
        // A splat without a rectangle cannot be positioned, so it stays inactive and never enters
        // the pool.
        if (rect) _dirtPooler.emplace_back(rect);
        co_await engine::WaitForSeconds(0.1f);
    }
}

// Takes the splat that has been idle longest, as wiped ones return at the back of the queue.
// Destroyed splats at the front are dropped first, so the one taken is alive.
void UIManager::AddScreenDirt(engine::Vector3 screenPosition)
{
    while (!_dirtPooler.empty() && !_dirtPooler.front()) _dirtPooler.pop_front();
    if (_dirtPooler.empty() || !DirtOnScreenCanvas) return;
    engine::Ref<ui::RectTransform> splat = _dirtPooler.front();
    _dirtPooler.pop_front();
    // Both anchors on one normalised point, with no offset from it, tie the splat to a share of
    // the canvas: x = 0.25 is a quarter of the way across at any resolution.
    splat->anchorMin = splat->anchorMax = {screenPosition.x, screenPosition.y};
    splat->anchoredPosition = {0.0f, 0.0f};
    splat->gameObject().SetActive(true);
    _dirtOnScreen.push_back(splat);
    DirtOnScreenCanvas->sortingOrder = -101;
}

// The stored handle marks a running wipe. The routine clears it itself when it is done, which
// allows the next wipe.
void UIManager::CleanScreenDirt()
{
    if (_cleanScreenDirtRoutineHandle) return;
    _cleanScreenDirtRoutineHandle = StartCoroutine(CleanScreenDirtRoutine(1.0f));
}

// Moves an edge from start to 1 - start and returns the splats it has passed to the pool. With
// start = 1 the edge falls by 0.05 a step: the first pass takes splats at x >= 0.95, the next
// those at x >= 0.9, and so on to 0. A start of 0 would wipe from left to right.
engine::Routine UIManager::CleanScreenDirtRoutine(float start)
{
    const float end = 1.0f - start;
    float current = start;
    const bool falling = start > end;
    const float step = (end - start) / 20.0f;
    std::vector<ui::RectTransform*> taken;
    while (true) {
        // The first pass always gets as far as the wait below, so the handle is stored by
        // CleanScreenDirt before it is cleared here.
        if (current == end) {
            _cleanScreenDirtRoutineHandle.reset();
            co_return;
        }
        // Twenty additions of a rounded step may miss the end by a hair. The clamp stops the edge
        // exactly on 0 or 1, which the equality test above needs in order to finish.
        current = std::clamp(current + step, 0.0f, 1.0f);
        taken.clear();
        for (const engine::Ref<ui::RectTransform>& splat : _dirtOnScreen) {
            if (!splat) continue;
            const float x = splat->anchorMin.x;
            // The test covers the whole area behind the edge, not just the latest strip, so a
            // splat added there during the wipe goes with the next step.
            if (falling ? x >= current : x <= current) {
                _dirtPooler.push_back(splat);
                splat->gameObject().SetActive(false);
                // Only noted here, since erasing from the list inside the loop over it would
                // invalidate the loop's iterators. The raw pointers are used before the wait and
                // cleared on the next pass.
                taken.push_back(splat.get());
            }
        }
        // Removes the splats just pooled, and also those whose object has been destroyed, which
        // the loop above skipped.
        std::erase_if(_dirtOnScreen, [&taken](const engine::Ref<ui::RectTransform>& splat) {
            return !splat || std::find(taken.begin(), taken.end(), splat.get()) != taken.end();
        });
        co_await engine::NextFrame();
    }
}

// Derived from the history: None when it is empty, and the home screen when only the root is left,
// whatever that entry is.
Screen UIManager::CurrentUIScreen() const
{
    if (_navigationHistory.empty()) return Screen::None;
    if (_navigationHistory.size() == 1) return Screen::HomeScreen;
    Screen last = _navigationHistory.back();
    // A race counts as the current screen only while a player car exists. Until then, or without
    // the hook that tells, the home screen is reported, and HideAllUI therefore disables the
    // controls.
    if (last == Screen::InGame) {
        ApplicationManager* app = App();
        bool playerCar = app && app->neighbours.playerCarExists && app->neighbours.playerCarExists();
        if (!playerCar) return Screen::HomeScreen;
    }
    return last;
}

// At the root this gives the home screen, the same as CurrentUIScreen, and with an empty history
// both give None. ShowPreviousScreen then does nothing, because ShowUI ignores a request for the
// current screen.
Screen UIManager::PreviousUIScreen() const
{
    if (_navigationHistory.empty()) return Screen::None;
    if (_navigationHistory.size() == 1) return Screen::HomeScreen;
    return _navigationHistory[_navigationHistory.size() - 2];
}

// Cuts the history from the given screen on, that screen included: [HomeScreen, RaceSetup,
// TrackSelection, InGame] cut at RaceSetup leaves [HomeScreen]. A screen that is absent, or is the
// root, changes nothing.
void UIManager::ClearNavigationHistoryFromScreen(Screen screen)
{
    auto it = std::find(_navigationHistory.begin(), _navigationHistory.end(), screen);
    if (it == _navigationHistory.end() || it == _navigationHistory.begin()) return;
    _navigationHistory.erase(it, _navigationHistory.end());
}

// Gives a localisation key, not the text, and an empty string for screens without a title. Car and
// track selection serve several flows, so their key depends on the mode they were opened in: car
// selection for a single race gives SingleRaceTitleKey, for the garage GarageTitleKey.
std::string UIManager::TitleKey() const
{
    auto raceSetupTitle = [this]() -> std::string {
        if (!RaceSetupUIInstance) return {};
        switch (RaceSetupUIInstance->CurrentUIMode) {
        case RaceSetupScreen::RaceSetupUIMode::HotLap: return "HotLapTitleKey";
        case RaceSetupScreen::RaceSetupUIMode::SingleRace: return "SingleRaceTitleKey";
        case RaceSetupScreen::RaceSetupUIMode::Multiplayer: return "MultiplayerTitleKey";
        }
        return {};
    };
    switch (CurrentUIScreen()) {
    case Screen::HomeScreen: return "HomeTitleKey";
    case Screen::CarSelection:
        if (!CarSelectionUIInstance) return {};
        if (CarSelectionUIInstance->CurrentUIMode == CarSelectionScreen::CarSelectionUIMode::Garage) return "GarageTitleKey";
        return raceSetupTitle();
    case Screen::TrackSelection:
        if (!TrackSelectionUIInstance) return {};
        if (TrackSelectionUIInstance->CurrentUIMode() == TrackSelectionScreen::TrackSelectionUIMode::Leaderboards) {
            return "LeaderboardTitleKey";
        }
        return raceSetupTitle();
    case Screen::RaceSetup: return raceSetupTitle();
    case Screen::MultiPlayerMenu:
    case Screen::MultiPlayerLobby:
    case Screen::MultiPlayerWaitingRoom: return "MultiplayerTitleKey";
    case Screen::CareerScreen: return "CareerTitleKey";
    case Screen::GarageScreen: return "GarageTitleKey";
    case Screen::Store: return "StoreTitleKey";
    case Screen::LeaderboardsScreen: return "LeaderboardTitleKey";
    case Screen::ControlsScreen: return "ControlsTitleKey";
    case Screen::AppSettingsScreen: return "SettingsTitleKey";
    case Screen::StatisticsScreen: return "DriverStatisticsTitleKey";
    default: return {};
    }
}

void UIManager::ShowChrome(bool state)
{
    if (MainBackgroundCanvas) MainBackgroundCanvas->SetActive(state);
    if (TopBarUIInstance) TopBarUIInstance->Show(state);
    if (BottomBarUIInstance) BottomBarUIInstance->Show(state);
}

// The order matters: the history first, because HideAllUI asks for the current screen; then the
// hiding, because it also turns off the showroom and the dirt canvas, which some cases below turn
// on again. HideAllUI and the cases use the screen references directly, so they have to be set by
// now.
void UIManager::ShowUI(Screen uiscreen)
{
    if (uiscreen == CurrentUIScreen()) return;

    // History: showing the previous screen is a step back; any other screen is appended once.
    if (uiscreen == PreviousUIScreen()) {
        // With [HomeScreen, RaceSetup, TrackSelection] and RaceSetup requested, TrackSelection is
        // removed and RaceSetup is current again. The log line below runs after the removal and so
        // names the screen returned to.
        auto it = std::find(_navigationHistory.begin(), _navigationHistory.end(), CurrentUIScreen());
        if (it != _navigationHistory.end()) _navigationHistory.erase(it);
        engine::Log::Message("Setting UI to first layer to avoid cyclic flow. {0}",
                             Helpers::EnumHelpers::Description(CurrentUIScreen()));
    } else if (std::find(_navigationHistory.begin(), _navigationHistory.end(), uiscreen) == _navigationHistory.end()) {
        _navigationHistory.push_back(uiscreen);
    }

    ShowChrome(ChromeShown(uiscreen));
    // The default for the navigation buttons: present everywhere but on the home screen. Cases
    // that need something else call topBar later and override it.
    if (TopBarUIInstance) TopBarUIInstance->ShowNavigationAndStatisticsButtons(uiscreen != Screen::HomeScreen, true);
    HideAllUI();
    engine::Log::Message("Showing UI: {0}", Helpers::EnumHelpers::Description(uiscreen));
    // Listeners run when the history is already updated and the old screens are hidden, but before
    // the new screen opens.
    OnScreenShown.Invoke(uiscreen);

    bool refreshTip = true;
    // May find none, in which case showShowroom does nothing and the screen opens without it.
    Showroom* showroom = Showroom::Find();
    auto showShowroom = [showroom] {
        if (showroom) showroom->Show(true);
    };
    auto topBar = [this](bool navigation) {
        if (TopBarUIInstance) TopBarUIInstance->ShowNavigationAndStatisticsButtons(navigation, false);
    };
    switch (uiscreen) {
    case Screen::HomeScreen:
        ShowHomeScreenWork();
        break;
    case Screen::InGame:
        HomeScreenUIInstance->Show(false);
        LoadingScreenUIInstance->Show(false);
        InGameScreenUIInstance->Show(true);
        // HideAllUI switched this canvas off; splats are visible only while it is active, that is,
        // during the race.
        DirtOnScreenCanvas->gameObject().SetActive(true);
        Focus(FirstSelected(InGameScreenUIInstance), 0.0f);
        break;
    case Screen::CarSelection:
        showShowroom();
        CarSelectionUIInstance->Show(true);
        break;
    case Screen::TrackSelection:
        TrackSelectionUIInstance->Show(true);
        Focus(FirstSelected(TrackSelectionUIInstance), 0.0f);
        break;
    case Screen::RaceSetup:
        showShowroom();
        HomeScreenUIInstance->Show(false);
        RaceSetupUIInstance->Show(true);
        // While the first-visit popup is up the focus is left alone, so the screen opening beneath
        // does not take it from the popup.
        if (!IsFTUEPopupShown) Focus(FirstSelected(RaceSetupUIInstance), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
        break;
    case Screen::MultiPlayerMenu:
        MultiplayerMenuUIInstance->Show(true);
        if (!IsFTUEPopupShown) Focus(FirstSelected(MultiplayerMenuUIInstance), 0.0f);
        break;
    case Screen::MultiPlayerLobby:
        // Goes through the registry because another subsystem owns this screen and supplies its
        // show function; if none is registered, nothing opens.
        ShowRegistered(Screen::MultiPlayerLobby, true);
        topBar(true);
        Focus(FirstSelected(MultiPlayerLobbyUIInstance), 0.0f);
        break;
    case Screen::MultiPlayerWaitingRoom:
        ShowRegistered(Screen::MultiPlayerWaitingRoom, true);
        topBar(true);
        refreshTip = false;
        break;
    case Screen::CareerScreen:
        HomeScreenUIInstance->Show(false);
        CareerUIInstance->Show(true, false);
        if (!IsFTUEPopupShown) Focus(FirstSelected(CareerUIInstance), 0.0f);
        // The career screen refreshes the tip itself when it sets its mode.
        refreshTip = false;
        break;
    case Screen::EndOfCareerCup:
        // The showroom first: the scene, which may load at once, then puts the cup's car on the
        // podium, and the showroom's own refresh would take it back to its class's place.
        showShowroom();
        engine::SceneManager::LoadScene("EndOfCareer");
        break;
    case Screen::GarageScreen:
        showShowroom();
        GarageUIInstance->Show(true);
        break;
    case Screen::Store:
        topBar(true);
        showShowroom();
        StoreUIInstance->Show(true);
        break;
    case Screen::LoadingScreen:
        LoadingScreenUIInstance->Show(true);
        break;
    case Screen::PauseMenu:
        PauseMenuUIInstance->Show(true);
        ControlsUIInstance->Show(true);
        break;
    case Screen::EndOfRace:
        EndOfRaceUIInstance->Show(true);
        Focus(FirstSelected(EndOfRaceUIInstance), 0.0f);
        break;
    case Screen::VersionError:
        VersionErrorUIInstance->Show(true);
        Focus(FirstSelected(VersionErrorUIInstance), 0.0f);
        break;
    case Screen::LinkError:
        LinkErrorUInstance->Show(true);
        Focus(FirstSelected(LinkErrorUInstance), 0.0f);
        break;
    case Screen::LeaderboardsScreen:
        showShowroom();
        LeaderboardsUInstance->Show(true);
        Focus(FirstSelected(LeaderboardsUInstance), 0.0f);
        break;
    case Screen::ControlsScreen:
        ControlsUIInstance->Show(true);
        break;
    case Screen::AppSettingsScreen:
        AppSettingsUIInstance->Show(true);
        break;
    case Screen::StatisticsScreen:
        showShowroom();
        StatisticsUIInstance->Show(true);
        Focus(FirstSelected(StatisticsUIInstance), 0.0f);
        break;
    case Screen::AFKWarningScreen:
        // Takes away the navigation buttons that were switched on above for every screen but home.
        topBar(false);
        GenericWarningUIInstance->ShowAFK(true);
        break;
    case Screen::GenericWarning:
        topBar(false);
        GenericWarningUIInstance->ShowGenericWarning();
        break;
    case Screen::BannedWarningScreen:
        topBar(false);
        GenericWarningUIInstance->ShowBannedScreen();
        break;
    case Screen::FailedJoinRoomWarning:
        GenericWarningUIInstance->ShowFailedJoinRoom();
        break;
    // A new screen needs a case of its own: by the time it gets here the others are hidden, and
    // only the error in the log tells why nothing opened.
    default: {
        std::string name = Helpers::EnumHelpers::Description(uiscreen);
        engine::Log::Error("No support for screen: {0}", name);
        break;
    }
    }
    if (refreshTip && BottomBarUIInstance) BottomBarUIInstance->RefreshInfoText();
}

// Settles who gets the focus when the home screen opens. The first-time flow goes before the news,
// and the news is considered only once the preferences are loaded, since they hold the last news
// seen.
void UIManager::ShowHomeScreenWork()
{
    HomeScreenUIInstance->Show(true);
    if (_ftueUiInstance) {
        // The first-time flow lies above the home screen.
        _ftueUiInstance->gameObject().SetActive(true);
    } else if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance(); prefs && prefs->HasDataLoaded()) {
        const std::optional<std::string>& seen = prefs->Prefs.Settings.LastSeenNewsId;
        // Equal length plus containment amounts to equality without regard to case:
        // "7skinstorerelease" counts as seen, while a longer identifier that merely contains this
        // one does not.
        bool alreadySeen = seen && seen->size() == NEWS_ID.size() &&
                           GameConstants::CaseInsensitiveContains(*seen, NEWS_ID, StringComparison::OrdinalIgnoreCase);
        if (alreadySeen) {
            if (NewsParentPanel) engine::Destroy(NewsParentPanel->gameObject());
            // Empties the reference at once, so the check further down cannot take the panel being
            // destroyed for one still showing.
            NewsParentPanel.Reset();
            _isNewsShown = false;
        } else {
            if (NewsParentPanel) NewsParentPanel->gameObject().SetActive(true);
            // Saved as soon as the panel is shown, not when it is closed. The next visit to the
            // home screen finds the identifier and removes the panel for good.
            prefs->Prefs.Settings.LastSeenNewsId = std::string(NEWS_ID);
            prefs->SavePlayerPrefChanges();
            Focus(NewsParentPanel && NewsParentPanel->CloseButton ? &NewsParentPanel->CloseButton->gameObject() : nullptr,
                  GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
            _isNewsShown = true;
        }
    }
    // Looks at the panel itself too, because the flag is not updated when the preferences are not
    // loaded and the scene may have left the panel active.
    bool newsShowing = NewsParentPanel && NewsParentPanel->gameObject().activeSelf();
    if (!_isNewsShown && !newsShowing) {
        Focus(FirstSelected(HomeScreenUIInstance), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
    }
}

// Returns everything to a hidden state without knowing which screen was open; a Show that follows
// the base class's convention ignores an unchanged state.
void UIManager::HideAllUI()
{
    GenericWarningUIInstance->ShowAFK(false);
    if (Showroom* showroom = Showroom::Find()) showroom->Show(false);
    RaceSetupUIInstance->Show(false);
    HomeScreenUIInstance->Show(false);
    CarSelectionUIInstance->Show(false);
    TrackSelectionUIInstance->Show(false);
    LoadingScreenUIInstance->Show(false);
    InGameScreenUIInstance->Show(false);
    PauseMenuUIInstance->Show(false);
    EndOfRaceUIInstance->Show(false);
    LeaderboardsUInstance->Show(false);
    CareerUIInstance->Show(false, false);
    GarageUIInstance->Show(false);
    StoreUIInstance->Show(false);
    ControlsUIInstance->Show(false);
    AppSettingsUIInstance->Show(false);
    StatisticsUIInstance->Show(false);
    MultiplayerMenuUIInstance->Show(false);
    for (auto& [id, registered] : _registeredScreens) {
        // The reference is empty once the registered screen is destroyed; its show function is
        // then not called.
        if (registered.screen) registered.show(false);
    }
    DirtOnScreenCanvas->gameObject().SetActive(false);
    LinkErrorUInstance->Show(false);
    // The history already holds the new screen here, so the controls are disabled on the way to
    // any menu but not on the way into a race with a player car.
    if (CurrentUIScreen() != Screen::InGame) {
        ApplicationManager* app = App();
        if (app && app->neighbours.disableAllControls) app->neighbours.disableAllControls(true);
    }
}

// The first registration fills an empty slot. A different screen under the same identifier
// destroys the former one's object, while registering the same screen again only replaces its show
// function.
void UIManager::RegisterScreen(Screen id, ::UIScreen& screen, std::function<void(bool)> show)
{
    RegisteredScreen& slot = _registeredScreens[id];
    if (slot.screen && slot.screen.get() != &screen) engine::Destroy(slot.screen->gameObject());
    slot = {&screen, std::move(show)};
    // These two references give ShowUI the lobby's focus target and satisfy the checks in Awake.
    if (id == Screen::MultiPlayerLobby) MultiPlayerLobbyUIInstance = &screen;
    if (id == Screen::MultiPlayerWaitingRoom) MultiPlayerWaitingRoomUIInstance = &screen;
}

void UIManager::ShowRegistered(Screen id, bool state)
{
    auto found = _registeredScreens.find(id);
    if (found != _registeredScreens.end() && found->second.screen) found->second.show(state);
}

// Returns to the menu the race was started from. Without trimming, that menu would still be in the
// history, ShowUI would not append it, and InGame could remain the last entry.
void UIManager::OnExitingRace()
{
    ApplicationManager* app = App();
    GameConstants::RaceType mode = app ? app->CurrentRaceMode : GameConstants::RaceType::HotLaps;
    if (mode == GameConstants::RaceType::Career) {
        ClearNavigationHistoryFromScreen(Screen::CareerScreen);
        ShowUI(Screen::CareerScreen);
        // Has to follow ShowUI, which hides the career screen before opening it.
        CareerUIInstance->ShowCareerMap(CareerUIInstance->CurrentCareerCupTypeSelected);
    } else if (mode == GameConstants::RaceType::MultiPlayer) {
        ClearNavigationHistoryFromScreen(Screen::MultiPlayerMenu);
        ShowUI(Screen::MultiPlayerMenu);
    } else if (IsInFTUE()) {
        // Emptied completely, so that ShowUI cannot mistake the home screen for the current one
        // and return early, as it would if InGame were last and the player car already gone.
        ClearNavigationHistory();
        ShowUI(Screen::HomeScreen);
    } else {
        ClearNavigationHistoryFromScreen(Screen::RaceSetup);
        ShowUI(Screen::RaceSetup);
    }
}

// From here on IsInFTUE is true, which changes what ShowHomeScreenWork opens and where
// OnExitingRace leads.
void UIManager::ShowFTUE()
{
    engine::GameObject& flow = engine::Instantiate(FTUEUITemplate, &transform());
    // The new child is already counted, so with six children it gets index 5, the last, and is
    // drawn above its siblings.
    flow.transform().SetSiblingIndex(transform().childCount() - 1);
    _ftueUiInstance = flow.GetComponent<FirstTimeFlowScreen>();
    if (!_ftueUiInstance) _ftueUiInstance = &flow.AddComponent<FirstTimeFlowScreen>();
}

// Stops appearing only when all five sections have been seen; one missing flag is enough to show
// it. The popup is created on the first call and reused afterwards.
void UIManager::ShowFTUEPopup()
{
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    if (!prefs) return;
    const auto& seen = prefs->Prefs.FtueData;
    if (seen.HasSeenHotLaps && seen.HasSeenSinglePlayer && seen.HasSeenMultiPlayer && seen.HasSeenCareer && seen.HasSeenGarage) {
        return;
    }
    if (!_ftuePopupInstance) {
        engine::GameObject& popup = engine::Instantiate(FTUEPopupTemplate, &transform());
        popup.transform().SetSiblingIndex(transform().childCount() - 1);
        _ftuePopupInstance = popup.GetComponent<FirstVisitPopup>();
        if (!_ftuePopupInstance) _ftuePopupInstance = &popup.AddComponent<FirstVisitPopup>();
    }
    _ftuePopupInstance->Show();
}

// The small icon of a track is "TrackSelectionIconsSmall/" followed by the track's description. An
// icon type outside the three gives an empty path, which callers have to expect.
std::string UIManager::GetSpriteForTrack(GameConstants::Tracks trackName, TrackIconType iconType) const
{
    std::string_view folder;
    switch (iconType) {
    case TrackIconType::Transparent: folder = TRACK_SELECTION_ICONS_TRANSPARENT; break;
    case TrackIconType::Small: folder = TRACK_SELECTION_ICONS_SMALL; break;
    case TrackIconType::Big: folder = TRACK_SELECTION_ICONS_BIG; break;
    default: return {};
    }
    return fmt::format("{0}/{1}", folder, Helpers::EnumHelpers::Description(trackName));
}

std::string UIManager::GetTimeOfDayIcon(GameConstants::DayNight timeOfDay) const
{
    return fmt::format("{0}/{1}", TIME_OF_DAY_ICONS, Helpers::EnumHelpers::Description(timeOfDay));
}
