#pragma once

// The online screens the screen manager shows and hides.

#include "shell/UIScreen.h"
#include "shell/screens/LinkErrorUI.h"

class MultiPlayerLobbyUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

class MultiPlayerWaitingRoomUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};
