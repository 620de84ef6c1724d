#pragma once

// The persistent screen set under the screen manager's object, built in code: one builder per
// screen, each in its own file of shell/screens/builders/, every element named so that it can
// be clicked and read by path ("UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton").

#include "platform/engine/GameObject.h"

// Builds the canvases, the menu chrome and every screen as children of the manager's object
// and sets the manager's references; the manager component itself is added by the caller.
void BuildShellScreens(engine::GameObject& uiManagerObject);

// Registers the templates of the first-time flow screen and its introduction popup.
void RegisterShellTemplates();
