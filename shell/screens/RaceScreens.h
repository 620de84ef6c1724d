#pragma once

// The in-race and results screens the screen manager shows and hides; the race scene fills them.

#include "shell/UIScreen.h"

class InGameScreenUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};

class EndOfRaceUI : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
    // Clears the two-press step flags of the results screen.
    void ResetAfterAFK() {}
};
