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
    // The personal best lap of the track and class, in seconds (0: none).
    float PlayerFastestLapTimeOverall = 0.0f;
    virtual void Show(bool state) { ApplyShow(state); }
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
