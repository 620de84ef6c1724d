#pragma once

// The front-end screens whose contents come with later work: for now each holds the modes and
// calls the shell relies on (shell/screens/MenuScreens.h) and shows an empty frame.

#include "frontend/AppSettingsUI.h"
#include "frontend/CareerUI.h"
#include "frontend/FTUEUI.h"
#include "frontend/StatisticsUI.h"
#include "shell/screens/MenuScreens.h"

class ControlsUI : public ControlsScreen {};

class LeaderboardsUI : public MenuScreen {
public:
    enum class LeaderboardsUIMode { BestTimes = 0, PlayerMPRank = 1 };
    // Set by the track picker before it shows the screen.
    LeaderboardsUIMode CurrentUIMode = LeaderboardsUIMode::BestTimes;
};

// The first-visit introduction popup; it picks the popup of the current screen.
class FTUEPopup : public FirstVisitPopup {};
