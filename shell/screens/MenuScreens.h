#pragma once

// The front-end menus as the shell knows them. The menus themselves (frontend/) derive their
// screens from these, build them at boot in the place of the empty frames (ScreenBuilders,
// shell/ShellScreens.h) and do their own work when shown and hidden; without them each is an
// empty frame. The shell reads and writes here only what its openers, bars and controller
// dispatch need: the modes, and the few calls they make.

#include "shell/UIScreen.h"

#include "foundation/GameConstants.h"

#include <functional>
#include <string>
#include <vector>

// A front-end screen that the shell shows and hides and knows nothing more of.
class MenuScreen : public UIScreen {
public:
    virtual void Show(bool state) { ApplyShow(state); }
};

// The car-class picker (CarSelectionUI).
class CarSelectionScreen : public MenuScreen {
public:
    enum class CarSelectionUIMode { RaceSetup = 0, Garage = 1 };
    // Set by the openers before the screen shows; the bars' title and tip follow it.
    CarSelectionUIMode CurrentUIMode = CarSelectionUIMode::RaceSetup;
};

// The track picker (TrackSelectionUI).
class TrackSelectionScreen : public MenuScreen {
public:
    enum class TrackSelectionUIMode { RaceSetup = 0, Leaderboards = 1 };
    TrackSelectionUIMode CurrentUIMode() const { return _currentUIMode; }
    // Set by the openers before the screen shows; the picker may move its controller focus.
    virtual void SetCurrentUIMode(TrackSelectionUIMode mode) { _currentUIMode = mode; }
    // Scrolls the track list by a controller axis (already negated by the caller).
    virtual void UpdateScroll(float /*scrollDelta*/) {}

protected:
    TrackSelectionUIMode _currentUIMode = TrackSelectionUIMode::RaceSetup;
};

// The race set-up (RaceSetupUI).
class RaceSetupScreen : public MenuScreen {
public:
    enum class RaceSetupUIMode { HotLap = 0, SingleRace = 1, Multiplayer = 2 };
    // Set by the openers before the screen shows; the bars' title follows it.
    RaceSetupUIMode CurrentUIMode = RaceSetupUIMode::HotLap;
    // Resource paths of the Start button's pictures, with and without the flag; the results
    // screens' next-race button shows them too.
    std::string FlagSpriteButton, NoFlagSpriteButton;
};

// The controls screen (ControlsUI), also shown inside the pause menu.
class ControlsScreen : public MenuScreen {
public:
    // The pause menu's buttons lead right to it.
    engine::Ref<ui::Slider> ControllerDeadZoneSlider;
};

// The settings screen (AppSettingsUI).
class AppSettingsScreen : public MenuScreen {
public:
    // Interactable only with internet and while no social login is under way (the top bar).
    engine::Ref<ui::Button> LoginWithFacebookButton;
    bool IsConnectingToFacebook = false;

    // The comeback notifications' switch (LocalNotificationManager); unset: the stored setting.
    struct Neighbours {
        std::function<bool()> notificationsEnabled;
        std::function<void(bool)> setNotificationsEnabled;
    };
    Neighbours neighbours;
};

// The career screen (CareerUI).
class CareerScreen : public UIScreen {
public:
    enum class CareerUIMode { CareerMenu = 0, CareerMap = 1 };
    CareerUIMode CurrentUIMode = CareerUIMode::CareerMenu;
    GameConstants::CarTypes CurrentCareerCupTypeSelected = GameConstants::CarTypes::SuperLateModel;

    virtual void Show(bool state, bool /*animateResults*/) { ApplyShow(state); }
    virtual void ShowInMode(CareerUIMode mode) { CurrentUIMode = mode; }
    virtual void ShowCareerMap(GameConstants::CarTypes cup)
    {
        CurrentCareerCupTypeSelected = cup;
        CurrentUIMode = CareerUIMode::CareerMap;
    }
};

// The showroom (CarRenderTexture): the menu cars, shown with the screens that show a car.
class Showroom : public engine::MonoBehaviour {
public:
    bool IsShowing() const { return isShowing_; }
    virtual void Show(bool state) { isShowing_ = state; }

    // The one in the loaded scenes, or null.
    static Showroom* Find() { return engine::FindObjectOfType<Showroom>(); }

protected:
    bool isShowing_ = false;
};

// The statistics screen (StatisticsUI); it also judges the first-time flow's name.
class StatisticsScreen : public MenuScreen {
public:
    struct Neighbours {
        // PlayFabManager.SetPlayerDisplayName: the callback gets "Success" or the reason.
        std::function<void(const std::string& name, std::function<void(const std::string&)> onResult)> setPlayerDisplayName;
    };
    Neighbours neighbours;
};

// The leaderboards screen as the screen manager knows it (frontend LeaderboardsUI); what it asks
// of the online layer (LeaderboardManager). Unset, every board reads as empty.
class LeaderboardsScreen : public MenuScreen {
public:
    // A board row: display name, 0-based position, and the value (a lap in seconds or rank points).
    struct Row {
        std::string name;
        int position = 0;
        double value = 0.0;
    };
    using Answer = std::function<void(std::vector<Row>)>;
    struct Neighbours {
        // LeaderboardManager.GetLeaderboardsData: from the top, or around the player.
        std::function<void(GameConstants::CarTypes, GameConstants::Tracks, bool targetAtPlayer, int rows, Answer)> bestLaps;
        // LeaderboardManager.GetRankLeaderboardData.
        std::function<void(bool targetAtPlayer, int rows, Answer)> rankBoard;
    };
    Neighbours neighbours;
};

// What the first-time flow's social step asks of the online layer (FacebookManager); unset,
// the step has nothing to log in to.
struct FirstTimeFlowSocial {
    std::function<bool()> isLoggedIn;
    std::function<void()> logout;
    // onFailed gets the error's code and description.
    std::function<void(std::function<void()> onSuccess, std::function<void(int code, const std::string& description)> onFailed)>
        linkAccount;
    // The account-link error screen takes the link over (FacebookManager in its LinkPFWithFB state).
    std::function<void()> handOverToLinkError;
};

// The first-time flow (FTUEUI), made from its template by the screen manager. The calls are the
// ones the rest of the game makes into the flow while it exists.
class FirstTimeFlowScreen : public UIScreen {
public:
    // The backend's display name after the login, or the generated one offline.
    virtual void ShowPlayerName(const std::string& /*playerName*/) {}
    virtual void OnSkipButtonClicked() {}
    // The player's 1-based finishing position (6 when the race was quit).
    virtual void UpdateRaceResult(int /*playerPosition*/) {}
    // A game controller connected or disconnected.
    virtual void RefreshControlsUI() {}
    virtual void RefreshSkipButtonNavigation() {}
    virtual bool IsNameFieldSelected() const { return false; }
    virtual void ShowKeyboard() {}
    virtual void OnKeyboardClosed() {}
    // The account-link error screen closed: Skip is usable again.
    virtual void EnableSkipButton() {}
};

// The first-visit introduction popup (FTUEPopup); it picks the popup of the current screen.
class FirstVisitPopup : public engine::MonoBehaviour {
public:
    virtual void Show() {}
};
