#pragma once

// The in-race and results screens the screen manager shows and hides; the race scene fills them.

#include "shell/UIScreen.h"

class InGameScreenUI : public UIScreen {
public:
    // The personal best lap of the track and class, in seconds (0: none).
    float PlayerFastestLapTimeOverall = 0.0f;
    void Show(bool state) { ApplyShow(state); }
};

class EndOfRaceUI : public UIScreen {
public:
    // The personal best lap of the track and class, in seconds (0: none).
    float PersonalBestTime = 0.0f;
    void Show(bool state) { ApplyShow(state); }
    void RefreshPersonalBestTime(float time) { PersonalBestTime = time; }
    // Clears the two-press step flags of the results screen.
    void ResetAfterAFK() {}
};
