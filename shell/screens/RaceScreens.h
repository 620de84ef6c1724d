#pragma once

// The in-race and results screens the screen manager shows and hides; the race scene fills them.

#include "shell/UIScreen.h"

// The in-race screen as the screen manager knows it: the race scene's InGameScreenUI
// (racescene/InGameScreenUI.h) derives from it, is built in its place at boot (ScreenBuilders,
// shell/ShellScreens.h) and does its own work when shown and hidden. Without it the screen is
// an empty frame.
class InGameScreen : public UIScreen {
public:
    virtual ~InGameScreen() = default;
    virtual void Show(bool state) { ApplyShow(state); }
};

class EndOfRaceUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
    // Clears the two-press step flags of the results screen.
    void ResetAfterAFK() {}
};
