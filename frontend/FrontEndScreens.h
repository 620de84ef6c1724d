#pragma once

// The front-end screens whose contents come with later work: for now each holds the modes and
// calls the shell relies on (shell/screens/MenuScreens.h) and shows an empty frame.

#include "frontend/AppSettingsUI.h"
#include "frontend/CareerUI.h"
#include "frontend/ControlsUI.h"
#include "frontend/FTUEUI.h"
#include "frontend/LeaderboardsUI.h"
#include "frontend/StatisticsUI.h"
#include "shell/screens/MenuScreens.h"


// The first-visit introduction popup; it picks the popup of the current screen.
class FTUEPopup : public FirstVisitPopup {};
