#pragma once

// The online screens the screen manager shows and hides.

#include "shell/UIScreen.h"
#include "shell/screens/LinkErrorUI.h"

// Holds the place of a screen that a subsystem above the shell registers at boot
// (UIManager::RegisterScreen): an empty frame until then.
class PlaceholderScreen : public UIScreen {
public:
    void Show(bool state) { ApplyShow(state); }
};
