#pragma once

// The persistent screen set under the screen manager's object, built in code: one builder per
// screen, each in its own file of shell/screens/builders/, every element named so that it can
// be clicked and read by path ("UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton").

#include "platform/engine/GameObject.h"

#include <functional>

class UIManager;

// What the folders above the shell build into the screen set. Unset: the empty frames.
struct ScreenBuilders {
    // The front-end menus (frontend/): builds their screens under the screens canvas, in the
    // place of the empty frames, and sets the manager's references to them.
    std::function<void(UIManager& manager, engine::GameObject& screensCanvas)> frontend;
    // The race scene (racescene/): builds the in-race screen and the mud splats' template and
    // pictures under the screens canvas and sets the manager's reference to the screen. Unset:
    // the in-race screen is an empty frame, with no splats.
    std::function<void(UIManager& manager, engine::GameObject& screensCanvas)> race;
    // The race scene's results screen (racescene/): builds it under the screens canvas in the
    // place of the empty frame and sets the manager's reference to it.
    std::function<void(UIManager& manager, engine::GameObject& screensCanvas)> results;
};

// Builds the canvases, the menu chrome and every screen as children of the manager's object
// and sets the manager's references; the manager component itself is added by the caller.
void BuildShellScreens(engine::GameObject& uiManagerObject, const ScreenBuilders& builders = {});

// Registers the templates of the first-time flow screen and its introduction popup as empty
// frames (the menus register their own in their place).
void RegisterShellTemplates();
