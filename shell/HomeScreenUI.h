/*
 * Declares the main menu screen, whose buttons lead to other screens and whose status text is
 * refreshed while it shows. Widget references may be left unset, as the code checks each before
 * using it.
 */
#pragma once

#include "shell/UIScreen.h"

#include <vector>

// The root of the menus: eight destinations and the online status line.
class HomeScreenUI : public UIScreen {
public:
    // In seconds of the time the screen is showing.
    static constexpr float TIME_BETWEEN_MP_REFRESH = 3.0f;

    engine::Ref<ui::Button> HotLapButton;
    engine::Ref<ui::Button> SingleRaceButton;
    engine::Ref<ui::Button> MultiplayerButton;
    engine::Ref<ui::Button> CareerButton;
    engine::Ref<ui::Button> GarageButton;
    engine::Ref<ui::Button> ControlsButton;
    engine::Ref<ui::Button> LeaderboardButton;
    engine::Ref<ui::Button> SettingsButton;
    engine::Ref<ui::Text> MPStatText;
    engine::Ref<engine::GameObject> MPLoadingWheelGo;
    engine::Ref<engine::GameObject> LeaderboardLoadingWheelGo;

    void Show(bool state) { ApplyShow(state); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnHotLapButtonClicked();
    void OnSingleRaceButtonClicked();
    void OnMultiplayerButtonClicked();
    void OnCareerButtonClicked();
    void OnGarageButtonClicked();
    void OnControlsButtonClicked();
    void OnLeaderboardButtonClicked();
    void OnSettingsButtonClicked();

private:
    void Pressed(const engine::Ref<ui::Button>& button);
    // Starts at zero, so the first status line comes only after a full interval.
    float _elapsedTimeSinceMPRefresh = 0.0f;
    // Filled by OnEnable and emptied by OnDisable, which needs the ids to detach the handlers.
    std::vector<std::pair<engine::Ref<ui::Button>, engine::Event<>::ListenerId>> _listeners;
};
