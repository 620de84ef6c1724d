#pragma once

// The popups and in-race menus the screen manager holds: the generic warning popup, the help
// popup, the pause menu and the news panel.

#include "shell/screens/GenericWarningUI.h"
#include "shell/screens/HelpPopup.h"
#include "shell/screens/NewsUI.h"
#include "shell/screens/PauseMenuUI.h"
