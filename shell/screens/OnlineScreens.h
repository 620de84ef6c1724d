#pragma once

// The online screens the screen manager shows and hides.

#include "shell/UIScreen.h"

class LinkErrorUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

class MultiPlayerLobbyUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

class MultiPlayerWaitingRoomUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};
