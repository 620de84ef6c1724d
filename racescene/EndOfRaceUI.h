#pragma once

// The results screen shown over a track when the player's car finishes: the list of the race
// type (hot laps, single race, race weekend, career), the hot-laps session panel, the race
// information panel and the buttons that lead on. In a race weekend its Next drives the
// phases: time trial, its sorted standings, heat race, the main race's grid, main race. After
// an online race it lists the room's finishers, those still racing and those gone, grants the
// player's rank points once and runs the restart vote (EndOfRaceUIMultiplayer.cpp).

#include "foundation/PlayerStatistics.h"
#include "racescene/MPEndOfRacePlayerStatus.h"
#include "racescene/ResultElements.h"
#include "shell/screens/RaceScreens.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AutoScrollDown;
class RaceInfoSectionHandler;

class EndOfRaceUI : public EndOfRaceScreen {
public:
    static constexpr float TIME_TAKEN_TO_DISPLAY_NEXT_RESULT = 0.125f;
    static constexpr float TIME_TAKEN_TO_DISPLAY_NEXT_PLAYER_RANK = 0.5f;
    static constexpr float TIME_TAKEN_TO_ENABLE_BUTTONS = 0.35f;
    static constexpr int END_OF_RACE_ELEMENTS_REQUIRED_TO_AUTO_SCROLL = 12;

    engine::Ref<ui::Text> ResultsTitleText;
    engine::Ref<engine::GameObject> HotLapsResultsContentHeader, SingleRaceResultsContentHeader, MultiplayerResultsContentHeader,
        CareerRaceResultsContentHeader, CareerFinalResultsContentHeader, TimeTrialResultsContentHeader,
        MainRaceResultsContentHeader;
    // Resource path of the lap row's template.
    std::string HotLapResultElementPrefab;
    std::vector<engine::Ref<EndOfRaceResultElement>> EndOfRaceResultElements;
    engine::Ref<AutoScrollDown> ResultsAutoScrollRef;
    engine::Color FasterLapTimeTextColour{0.2f, 0.9f, 0.3f, 1.0f};
    engine::Color SlowerLapTimeTextColour{0.95f, 0.3f, 0.25f, 1.0f};
    engine::Color SameLapTimeTextColour{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::GameObject> RaceSessionStatisticsBg;
    engine::Ref<ui::Text> SessionBestTimeText, PersonalBestTimeText, WorldBestText, PushTimeToLeaderboardsFailMessageText;
    engine::Ref<ui::RectTransform> RaceInfoRectTransform;
    engine::Ref<RaceInfoSectionHandler> RaceInfoSection;
    engine::Ref<ui::Button> RetireButton, NextRaceButton;
    engine::Ref<ui::Image> NextRaceButtonImage;
    engine::Ref<ui::Button> EndSessionButton, RestartRaceButton, VoteRestartButton;
    engine::Ref<ui::Text> NextRaceButtonText, VoteRestartButtonText;

    // A finisher of the online race: the room's player (keyed by its actor number, since two
    // players may share a nickname) and the record its row shows.
    struct MpFinishedPlayer {
        std::int32_t actorNumber = 0;
        std::string nickname;
        MPEndOfRacePlayerStatus status;
    };
    // A player who left the online race before finishing, with the rank points it held.
    struct MpDidNotFinishPlayer {
        std::int32_t actorNumber = 0;
        std::string nickname;
        int rankPoints = 0;
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Show(bool state) override;
    void RefreshVisuals();
    void UpdateScroll(float scrollDelta) override;
    void ResetAfterAFK() override;
    void RefreshPersonalBestTime(float personalBestTime) override;
    void OnBestLapPushed(bool pushed) override;

    void OnRestartRaceButtonClicked();
    void OnNextRaceButtonClicked();
    void OnRetireButtonClicked();
    void OnEndSessionButtonClicked();

    // ---- multiplayer ----
    void LateUpdate() override;
    void AddMultiplayerRaceResult(const RoomParticipant& participant) override;
    void RefreshVote(const RoomParticipant& participant, bool votedToRestart) override;
    void RefreshPlayersNewRank() override;
    void SetVoteRestartButtonState(bool interectableState, const std::string& restartText) override;
    void ClearDidNotFinishResults() override;
    void OnVoteRestartButtonClicked();
    // The room's events, passed on while the screen is enabled.
    void OnJoinedRoomEvent();
    void OnOtherPlayerLeftRoom(const RoomParticipant& player);
    void RefreshMultiplayerUI();
    void StartRestartTimerAndAllowVoteIfAllPlayersFinishedRace();
    std::string FormatPlayerRank(int position, int playerRankXP, MPEndOfRacePlayerStatus::MultiplayerPlayerStatus playerStatus) const;
    engine::Routine AnimatePlayersNewRank();
    // The finishers in the order they were listed.
    const std::vector<MpFinishedPlayer>& MpFinishedPlayers() const { return _mpFinishedPlayers; }
    // Whether a finisher goes by the name (the in-race screen flags finishers by driver name).
    bool HasFinishedMultiplayerRace(const std::string& nickname) const;
    const std::vector<MpDidNotFinishPlayer>& MpDidNotFinishPlayers() const { return _mpDidNotFinishPlayerNamesAndRank; }
    bool IsRestartTimerRunning() const { return _isRestartTimerRunning; }

    // Read by tests.
    bool IsShowingSortedTimeTrialResults() const { return _isShowingSortedTimeTrialResults; }
    bool IsShowingMainRaceDriversStartingPositions() const { return _isShowingMainRaceDriversStartingPositions; }
    bool IsShowingCareerResults() const { return _isShowingCareerResults; }
    const std::vector<engine::Ref<HotLapsResultElement>>& HotLapsResultElements() const { return _hotLapsResultElements; }

    // The routines that fill the list row by row (started by Show and by Next).
    engine::Routine SetHotLapsResults(PlayerStatistics::TrackCarPlayedData raceData);
    engine::Routine SetSinglePlayerResults();
    engine::Routine SetTimeTrialResults();
    engine::Routine SortTimeTrialResults();
    engine::Routine ShowMainRaceDriversStartingPositions();
    engine::Routine ShowCareerRankingResults();

private:
    void HideHeadersAndRows();
    void SetButtons();
    void SetNextButton(bool flag, const char* captionTerm);
    void SetButtonsUsable(bool next, bool restart);
    // The frame every list shares: buttons held, header, Next's picture and caption, title; at
    // the end the scroll to the player's row, then the buttons usable and Next focused.
    void BeginList(const engine::Ref<engine::GameObject>& header, bool flag, const char* captionTerm, const char* titleTerm);
    void EndList(int playerRow, int rows);
    void ListUsable();
    // The race information panel shows the weekend's next race.
    void PreviewRace(const char* phaseTerm, GameConstants::RaceWeekendPhase phase);
    void ScrollToBottom();
    void AnimateScrollTo(int elementPosition, int elements, ui::RectTransform* height);
    void ExitToMenus();
    void OnBestLapsRead(const std::vector<float>& bestLaps);
    void UpdatePushFailMessage();
    // Multiplayer: the finish message of a showing, and the results cleared on hiding.
    void ShowMultiplayerResults();
    void ClearMultiplayerResults();
    void GrantRankPointsAndStats();
    bool IsRankedRace() const;
    Neighbours::Room CurrentRoom() const;
    // The finishers by total race time, smallest first, equal times in listed order; a
    // missing time (-1) sorts last.
    std::vector<const MpFinishedPlayer*> FinishersByTime() const;
    MpFinishedPlayer* FindFinisher(std::int32_t actorNumber);
    std::string WaitingCaption() const;

    std::optional<engine::Coroutine> _setHotLapsResultsRoutine, _setSinglePlayerResultsRoutine,
        _showMainRaceDriversStartingPositions, _showCareerRankingResultsRoutine, _setTimeTrialResultsRoutine,
        _sortTimeTrialResultsRoutine, _animateScrollRectToElementCoroutine, _animatePlayersNewRankCoroutine;
    std::vector<engine::Ref<HotLapsResultElement>> _hotLapsResultElements;
    bool _requiresRefresh = true;
    bool _isShowingCareerResults = false;
    bool _isShowingSortedTimeTrialResults = false;
    bool _isShowingMainRaceDriversStartingPositions = false;
    engine::Ref<ui::RectTransform> _endOfRaceResultRectTransform;
    // The hot-laps session's answers: a faster lap than the personal best was driven, and what
    // became of the push of the fastest lap (none until it answers).
    bool _drovePersonalBest = false;
    std::optional<bool> _bestLapPushed;
    std::vector<std::uint64_t> _buttonListeners;

    std::vector<MpFinishedPlayer> _mpFinishedPlayers;
    std::vector<MpDidNotFinishPlayer> _mpDidNotFinishPlayerNamesAndRank;
    bool _hasGrantedRankPointsAndStats = false;
    bool _isRestartTimerRunning = false;
    float _elapsedTimeSinceLastMPRefresh = 0.0f;
    bool _isAnimatingPlayersNewRank = false;
    std::optional<engine::Coroutine> _grantRankPointsRoutine;
};
