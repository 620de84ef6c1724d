#pragma once

// The in-race pause menu: Resume, Restart and Quit, shown together with the controls panel.
// Quit settles the abandoned race (statistics, rank points, analytics, the network room)
// before it leaves.

#include "shell/UIScreen.h"

#include <functional>

class PauseMenuUI : public UIScreen {
public:
    // What the menu needs of the race scene, the first-time flow and the online layer. Unset:
    // nothing to refresh, an unranked race, no first-time flow screen, no advertising.
    struct Neighbours {
        std::function<void()> refreshRaceInfo;             // RaceInfoSection.RefreshVisuals
        std::function<bool()> isCurrentRaceMpRanked;       // PlayerAPI.IsCurrentRaceMpRanked
        std::function<void(int)> addLeaderboardRankXP;     // LeaderboardManager.AddLeaderboardRankXP
        std::function<void(int)> updateFTUERaceResult;     // FTUEUI.UpdateRaceResult
        std::function<void()> endAdvertisingSession;       // BidstackManager.SetEndSession
    };

    engine::Ref<ui::Button> ResumeButton;
    engine::Ref<ui::Button> RestartRaceButton;
    engine::Ref<ui::Button> QuitButton;
    Neighbours neighbours;

    // Shown: the race summary, the controller's way through the buttons, Restart only outside
    // multiplayer and the first-time flow.
    void Show(bool state);
    void OnResumeButtonClicked();
    void OnRestartButtonClicked();
    void OnQuitButtonClicked();

    void OnEnable() override;
    void OnDisable() override;

private:
    void SetNavigation(bool withRestart);
    engine::Event<>::ListenerId resumeListener_ = 0;
    engine::Event<>::ListenerId restartListener_ = 0;
    engine::Event<>::ListenerId quitListener_ = 0;
};
