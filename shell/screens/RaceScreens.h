#pragma once

// The in-race and results screens the screen manager shows and hides; the race scene fills them.

#include "foundation/GameConstants.h"
#include "shell/UIScreen.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The in-race screen as the screen manager knows it: the race scene's InGameScreenUI
// (racescene/InGameScreenUI.h) derives from it, is built in its place at boot (ScreenBuilders,
// shell/ShellScreens.h) and does its own work when shown and hidden. Without it the screen is
// an empty frame.
class InGameScreen : public UIScreen {
public:
    // What the screen needs of the online layer; unset: no room.
    struct Neighbours {
        std::function<int()> roomPlayerCount; // the players in the multiplayer room
    };
    Neighbours neighbours;

    virtual ~InGameScreen() = default;
    // The personal best lap of the track and class, in seconds (0: none).
    float PlayerFastestLapTimeOverall = 0.0f;
    virtual void Show(bool state) { ApplyShow(state); }
};

// A member of the multiplayer room as the results screen reads it: who (the room's actor
// number), the name other players gave, and the player properties the results show.
struct RoomParticipant {
    std::int32_t actorNumber = 0;
    std::string nickname;
    std::optional<float> totalRaceTime;  // "TRT"
    std::optional<float> fastestLapTime; // "FLT"
    std::int32_t rankPoints = 0;         // "MPXP"
};

// The results screen as the screen manager knows it: the race scene's EndOfRaceUI
// (racescene/EndOfRaceUI.h) derives from it and is built in its place at boot
// (ScreenBuilders::results, shell/ShellScreens.h). Without it the screen is an empty frame.
class EndOfRaceScreen : public UIScreen {
public:
    // What the screen needs of the online layer; unset: nothing could be read.
    struct Neighbours {
        // The best laps of the class's and track's board from the top, in seconds, best first
        // (LeaderboardManager.GetLeaderboardsData); empty when nothing could be read.
        std::function<void(GameConstants::CarTypes, GameConstants::Tracks, int rows, std::function<void(std::vector<float>)>)>
            bestLapsFromTop;

        // The multiplayer manager's side of the results and the restart vote.
        struct Room {
            bool inRoom = false;
            int playerCount = 0;
            bool inGame = false; // the room's state is Ingame
            std::int32_t localActorNumber = 0;
            std::string localNickname;
        };
        std::function<Room()> room;
        std::function<void()> sendEndOfGameMessage;     // PhotonManager.SendEndOfGameMessageRPC
        std::function<void()> addVoteToRestart;         // PhotonManager.AddVoteToRestart
        std::function<void()> startRestartTimer;        // PhotonManager.StartRestartTimer
        std::function<void()> cancelRestart;            // PhotonManager.CancelRestart
        std::function<void()> restartWithoutGrid;       // PhotonManager.RestartGameFlowTrigger_RPC, local, no grid
        std::function<float()> remainingTimeToRestart;  // PhotonManager.RemainingTimeToRestart
        std::function<void(int delta)> addLeaderboardRankXP; // LeaderboardManager.AddLeaderboardRankXP
        std::function<bool()> isCurrentRaceMpRanked;    // PlayerAPI.IsCurrentRaceMpRanked
    };
    Neighbours neighbours;
    // The personal best lap of the track and class, in seconds (0: none).
    float PersonalBestTime = 0.0f;

    virtual ~EndOfRaceScreen() = default;
    virtual void Show(bool state) { ApplyShow(state); }
    virtual void RefreshPersonalBestTime(float time) { PersonalBestTime = time; }
    // Clears the two-press step flags of the results screen.
    virtual void ResetAfterAFK() {}
    // The controller's scrolling of the list.
    virtual void UpdateScroll(float /*scrollDelta*/) {}
    // The answer to the push of the player's fastest lap: whether the leaderboard took it.
    virtual void OnBestLapPushed(bool /*pushed*/) {}

    // ---- multiplayer (the multiplayer manager calls these) ----
    // A participant of the room's finish order, in the order's turn.
    virtual void AddMultiplayerRaceResult(const RoomParticipant& /*participant*/) {}
    // A participant's properties changed while the results are the current screen.
    virtual void RefreshVote(const RoomParticipant& /*participant*/, bool /*votedToRestart*/) {}
    virtual void RefreshPlayersNewRank() {}
    virtual void SetVoteRestartButtonState(bool /*interactable*/, const std::string& /*restartText*/) {}
    virtual void ClearDidNotFinishResults() {}
};
