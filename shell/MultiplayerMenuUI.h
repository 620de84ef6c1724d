#pragma once

#include "shell/UIScreen.h"

#include <vector>

// Between the home screen and online play: join a game (the lobby) or create one.
class MultiplayerMenuUI : public UIScreen {
public:
    engine::Ref<ui::Button> JoinGameButton;
    engine::Ref<ui::Button> CreateNewGameButton;

    void Show(bool state);
    void OnEnable() override;
    void OnDisable() override;

    void OnJoinGameButtonClicked();
    void OnCreateNewGameButtonClicked();

private:
    std::vector<std::pair<engine::Ref<ui::Button>, engine::Event<>::ListenerId>> _listeners;
};
