#pragma once

// The front-end menu screens that the screen manager shows and hides. Their contents come with
// the menus themselves; here they hold the modes and calls the shell relies on.

#include "shell/UIScreen.h"

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"

class CarSelectionUI : public UIScreen {
public:
    enum class CarSelectionUIMode { RaceSetup = 0, Garage = 1 };
    CarSelectionUIMode CurrentUIMode = CarSelectionUIMode::RaceSetup;
    void Show(bool state) { ApplyShow(state); }
};

class TrackSelectionUI : public UIScreen {
public:
    enum class TrackSelectionUIMode { RaceSetup = 0, Leaderboards = 1 };
    TrackSelectionUIMode CurrentUIMode = TrackSelectionUIMode::RaceSetup;
    void Show(bool state) { ApplyShow(state); }
};

class RaceSetupUI : public UIScreen {
public:
    enum class RaceSetupUIMode { HotLap = 0, SingleRace = 1, Multiplayer = 2 };
    RaceSetupUIMode CurrentUIMode = RaceSetupUIMode::HotLap;
    void Show(bool state) { ApplyShow(state); }
};

class ControlsUI : public UIScreen {
public:
    // The pause menu's buttons lead right to it.
    engine::Ref<ui::Slider> ControllerDeadZoneSlider;
    void Show(bool state) { ApplyShow(state); }
};

class AppSettingsUI : public UIScreen {
public:
    // Interactable only with internet and while no social login is under way (the top bar).
    engine::Ref<ui::Button> LoginWithFacebookButton;
    bool IsConnectingToFacebook = false;
    void Show(bool state) { ApplyShow(state); }
};

class LeaderboardsUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

class CareerUI : public UIScreen {
public:
    enum class CareerUIMode { CareerMenu = 0, CareerMap = 1 };
    CareerUIMode CurrentUIMode = CareerUIMode::CareerMenu;
    GameConstants::CarTypes CurrentCareerCupTypeSelected = GameConstants::CarTypes::SuperLateModel;
    void Show(bool state, bool /*showMap*/) { ApplyShow(state); }
    void ShowInMode(CareerUIMode mode) { CurrentUIMode = mode; }
    void ShowCareerMap(GameConstants::CarTypes cup)
    {
        CurrentCareerCupTypeSelected = cup;
        CurrentUIMode = CareerUIMode::CareerMap;
    }
};

class GarageUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

class StoreUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

class StatisticsUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

// The showroom that renders the menu cars; shown with the screens that show a car.
class CarRenderTexture : public KVDSingleton<CarRenderTexture> {
public:
    engine::Ref<engine::GameObject> Parent;
    bool IsShowing() const { return isShowing_; }
    void Show(bool state)
    {
        if (state == isShowing_) return;
        isShowing_ = state;
        if (Parent) Parent->SetActive(state);
    }

private:
    bool isShowing_ = false;
};

// The first-time flow screen, made from its template by the screen manager.
class FTUEUI : public engine::MonoBehaviour {};

// The first-visit introduction popup; it picks the popup of the current screen.
class FTUEPopup : public engine::MonoBehaviour {
public:
    void Show() {}
};
