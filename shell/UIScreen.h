#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

// Base of every screen. Each screen has its own non-virtual Show(bool state): nothing when the
// state is unchanged, otherwise it stores the state, switches the object of
// MainBackgroundButton (the screen's root) and does its own work.
class UIScreen : public engine::MonoBehaviour {
public:
    bool IsAnimatingInOut = false;
    float TimeBetweenRefresh = 0.05f;
    float TimeToShow = 1.0f;
    float TimeToHide = 1.0f;
    // Receives the controller focus when the screen is shown; screens store the button last pressed.
    engine::Ref<engine::GameObject> FirstSelectedGo;
    // The screen's root: its object is active exactly while the screen is shown.
    engine::Ref<ui::Button> MainBackgroundButton;

    bool IsShowing() const { return isShowing_; }

protected:
    void SetIsShowing(bool state) { isShowing_ = state; }
    // The convention's first steps; false when the state did not change.
    bool ApplyShow(bool state)
    {
        if (state == isShowing_) return false;
        isShowing_ = state;
        if (MainBackgroundButton) MainBackgroundButton->gameObject().SetActive(state);
        return true;
    }

private:
    bool isShowing_ = false;
};
