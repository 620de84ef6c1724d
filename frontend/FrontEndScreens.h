#pragma once

// The front-end screens whose contents come with later work: for now each holds the modes and
// calls the shell relies on (shell/screens/MenuScreens.h) and shows an empty frame.

#include "frontend/CareerUI.h"
#include "shell/screens/MenuScreens.h"

class ControlsUI : public ControlsScreen {};

class AppSettingsUI : public AppSettingsScreen {};

class LeaderboardsUI : public MenuScreen {
public:
    enum class LeaderboardsUIMode { BestTimes = 0, PlayerMPRank = 1 };
    // Set by the track picker before it shows the screen.
    LeaderboardsUIMode CurrentUIMode = LeaderboardsUIMode::BestTimes;
};

class StatisticsUI : public MenuScreen {};

// The first-time flow screen, made from its template by the screen manager.
class FTUEUI : public FirstTimeFlowScreen {};

// The first-visit introduction popup; it picks the popup of the current screen.
class FTUEPopup : public FirstVisitPopup {};
