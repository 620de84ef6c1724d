// The results screen after an online race: the finish message, the room's finishers with those
// still racing and those gone, the rank points and statistics granted once per showing, the
// once-a-second rebuild of the list and the restart vote. The multiplayer manager reaches the
// screen through EndOfRaceScreen's calls and the screen reaches it through its neighbours.

#include "racescene/EndOfRaceUI.h"

#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "foundation/TimingHelpers.h"
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroStatistics.h"
#include "racescene/AIAPI.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceHelpers.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "racescene/TrackManager.h"
#include "racescene/TrackerManager.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/Localisation.h"

#include <fmt/format.h>

#include <algorithm>

using Status = MPEndOfRacePlayerStatus::MultiplayerPlayerStatus;
using Vote = MPEndOfRacePlayerStatus::MPVoteRestartStatus;

namespace {

// Keeps the online result lists and turns them into rows, votes and points. Finishers enter
// through AddMultiplayerRaceResult and leavers through OnOtherPlayerLeftRoom, both keyed by actor
// number. LateUpdate then rebuilds the rows about once a second, and each rebuild ends by checking
// whether the restart timer should start or stop. FinishersByTime gives the one order that the
// rows, the granted position and the rank animation share. Hiding the screen clears the finishers
// and the grant flag, while the leavers' list stays until it is cleared by its own call or by
// joining a room.
ApplicationManager* App() { return ApplicationManager::Instance(); }

bool InMultiplayer()
{
    const ApplicationManager* application = App();
    return application && application->CurrentRaceMode == GameConstants::RaceType::MultiPlayer;
}

// A hook that isn't set counts as no car, which blocks both the point grant and the rank
// animation.
bool PlayerCarExists()
{
    const ApplicationManager* application = App();
    return application && application->neighbours.playerCarExists && application->neighbours.playerCarExists();
}

std::string StoredPlayerName()
{
    const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    return preferences ? preferences->Prefs.Settings.PlayerName : std::string();
}

// The enum member's description serves as the translation key, so statuses and votes share this
// one path.
template <typename E>
std::string TranslatedTerm(E member)
{
    return LocalisationManager::Translate(MPEndOfRacePlayerStatus::Description(member));
}

// A time the player published, or "-" for none (a missing time is held as -1).
std::string TimeText(float time) { return time < 0.0f ? std::string("-") : RaceHelpers::FormatTime(time); }

} // namespace

// Without the hook this is a default room, so callers need no null check of their own.
EndOfRaceUI::Neighbours::Room EndOfRaceUI::CurrentRoom() const { return neighbours.room ? neighbours.room() : Neighbours::Room{}; }

// An unset hook means unranked: no points are granted and rows show the plain number.
bool EndOfRaceUI::IsRankedRace() const { return neighbours.isCurrentRaceMpRanked && neighbours.isCurrentRaceMpRanked(); }

// The ellipse is asked for at each call, so every rebuild that shows this caption picks up its
// current state.
std::string EndOfRaceUI::WaitingCaption() const
{
    const ApplicationManager* application = App();
    return LocalisationManager::Translate("WaitingForPlayersKey") + (application ? application->GetEllipse() : std::string());
}

// The pointer goes into the vector and holds only until a finisher is added or the list is
// cleared, so use it at once and don't store it.
EndOfRaceUI::MpFinishedPlayer* EndOfRaceUI::FindFinisher(std::int32_t actorNumber)
{
    auto found = std::find_if(_mpFinishedPlayers.begin(), _mpFinishedPlayers.end(),
                              [actorNumber](const MpFinishedPlayer& finisher) { return finisher.actorNumber == actorNumber; });
    return found == _mpFinishedPlayers.end() ? nullptr : &*found;
}

// Matches by nickname because the cars in the race statistics are compared by driver name. Two
// players sharing a name both count as finished once one of them is.
bool EndOfRaceUI::HasFinishedMultiplayerRace(const std::string& nickname) const
{
    return std::any_of(_mpFinishedPlayers.begin(), _mpFinishedPlayers.end(),
                       [&nickname](const MpFinishedPlayer& finisher) { return finisher.nickname == nickname; });
}

std::vector<const EndOfRaceUI::MpFinishedPlayer*> EndOfRaceUI::FinishersByTime() const
{
    // The pointers refer to the member list itself, so the result must not outlive a change to
    // that list. AnimatePlayersNewRank copies the points out before its later waits for this
    // reason.
    std::vector<const MpFinishedPlayer*> order;
    for (const MpFinishedPlayer& finisher : _mpFinishedPlayers) order.push_back(&finisher);
    std::stable_sort(order.begin(), order.end(), [](const MpFinishedPlayer* a, const MpFinishedPlayer* b) {
        const float ta = a->status.TotalRaceTime, tb = b->status.TotalRaceTime;
        // When just one time is missing, the finisher with a time goes first. A plain comparison
        // would put -1 at the top: 92.4, -1 and 90.1 come out as 90.1, 92.4, -1.
        if ((ta < 0.0f) != (tb < 0.0f)) return tb < 0.0f;
        return ta < tb;
    });
    return order;
}

// Announces the finish and puts the vote on hold. The rows aren't filled here but by the first
// rebuild, a full second later because the elapsed time restarts at zero, or sooner if a player
// leaves.
void EndOfRaceUI::ShowMultiplayerResults()
{
    if (MultiplayerResultsContentHeader) MultiplayerResultsContentHeader->SetActive(true);
    if (neighbours.sendEndOfGameMessage) neighbours.sendEndOfGameMessage();
    if (VoteRestartButton) VoteRestartButton->interactable = false;
    if (VoteRestartButtonText) VoteRestartButtonText->text = WaitingCaption();
    _elapsedTimeSinceLastMPRefresh = 0.0f;
}

void EndOfRaceUI::ClearMultiplayerResults()
{
    // Reset before the mode check, so hiding the screen in another race type also allows a grant
    // at the next online showing.
    _hasGrantedRankPointsAndStats = false;
    if (!InMultiplayer()) return;
    _mpFinishedPlayers.clear();
    _isRestartTimerRunning = false;
}

void EndOfRaceUI::AddMultiplayerRaceResult(const RoomParticipant& participant)
{
    // The first record for an actor number wins; a repeated broadcast neither adds a row nor
    // changes the stored times.
    if (FindFinisher(participant.actorNumber)) return;
    MpFinishedPlayer finisher{participant.actorNumber, participant.nickname, {}};
    MPEndOfRacePlayerStatus& record = finisher.status;
    record.CurrentPlayerStatus = Status::Finished;
    if (participant.totalRaceTime) {
        record.TotalRaceTime = *participant.totalRaceTime;
        engine::Log::Message("Registering total race time for {0}: {1}", participant.nickname, record.TotalRaceTime);
    } else {
        // The finisher is still listed. Its time keeps the missing value, which the rows show as a
        // dash and the sort puts last.
        engine::Log::Error("No total race time registered for {0}", participant.nickname);
    }
    if (participant.fastestLapTime) {
        record.FastestLapTime = *participant.fastestLapTime;
        engine::Log::Message("Registering fastest lap time for {0}: {1}", participant.nickname, record.FastestLapTime);
    } else {
        engine::Log::Error("No fastest lap time registered for {0}", participant.nickname);
    }
    record.PlayerRankXP = participant.rankPoints;
    _mpFinishedPlayers.push_back(std::move(finisher));
    // The grant waits for the local player's own record: another finisher's may come first, in
    // an earlier broadcast, and a grant run before the player's record would give nothing.
    const bool local = participant.actorNumber == CurrentRoom().localActorNumber;
    if (IsShowing() && local && !_hasGrantedRankPointsAndStats && PlayerCarExists()) {
        // Set before the delay rather than in the delayed call, so that nothing can schedule a
        // second grant during the half second.
        _hasGrantedRankPointsAndStats = true;
        _grantRankPointsRoutine = CallDelayed([this] { GrantRankPointsAndStats(); }, TIME_TAKEN_TO_DISPLAY_NEXT_PLAYER_RANK);
    }
}

// Finds the local player's place by walking the sorted finishers: if it is the third entry,
// position is 3. The place is taken when the delay ends, so finishers recorded in the meantime
// count. Without a local record nothing is granted.
void EndOfRaceUI::GrantRankPointsAndStats()
{
    const Neighbours::Room room = CurrentRoom();
    int position = 0;
    for (const MpFinishedPlayer* finisher : FinishersByTime()) {
        ++position;
        engine::Log::Message("Adding MP Rank points and statistics. Checking player: {0}. Looking for {1}.", finisher->nickname,
                             room.localNickname);
        if (finisher->actorNumber != room.localActorNumber) continue;
        // Only the rank points depend on a ranked race; the statistics below are added for
        // unranked ones too.
        if (IsRankedRace()) {
            const int points = GameConstants::GetMPRankPointsForPosition(position);
            if (neighbours.addLeaderboardRankXP) neighbours.addLeaderboardRankXP(points);
            engine::Log::Message("Adding MP Rank XP & Statistics. Pos: {0}. XP: {1}.", position, points);
        }
        if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) {
            statistics->AddStatistics(position, TavroStatistics::totalLaps, false);
        }
        return;
    }
}

// Rebuilds only while the screen shows, the race is online and the player is in a room. Time
// doesn't accumulate while one of these fails, and the counter returns to zero after a rebuild
// instead of carrying the remainder over.
void EndOfRaceUI::LateUpdate()
{
    if (!IsShowing() || !_requiresRefresh || !InMultiplayer() || !CurrentRoom().inRoom) return;
    _elapsedTimeSinceLastMPRefresh += engine::Time::deltaTime();
    if (_elapsedTimeSinceLastMPRefresh < 1.0f) return;
    RefreshMultiplayerUI();
    _elapsedTimeSinceLastMPRefresh = 0.0f;
}

// Fills the shared rows from the top in three groups: finishers by time, drivers still racing,
// then leavers. One row counter runs through all of them, so the position numbers continue from
// group to group.
void EndOfRaceUI::RefreshMultiplayerUI()
{
    if (!IsShowing()) return;
    if (_isRestartTimerRunning) {
        const float remaining = neighbours.remainingTimeToRestart ? neighbours.remainingTimeToRestart() : 0.0f;
        if (VoteRestartButtonText) VoteRestartButtonText->text = LocalisationManager::Format("MultiplayerRestartingInKey", remaining);
    } else {
        // The vote is held closed at each pass until the timer runs. The check at the end of this
        // method may open it again, so that check has to stay after this line; the countdown
        // caption then follows at the next rebuild.
        if (VoteRestartButton) VoteRestartButton->interactable = false;
        if (VoteRestartButtonText) VoteRestartButtonText->text = WaitingCaption();
    }

    const Neighbours::Room room = CurrentRoom();
    const bool ranked = IsRankedRace();
    const std::string playerName = StoredPlayerName();
    std::size_t row = 0;
    // Gives the next row and advances the counter, so afterwards row equals the 1-based position:
    // the first call returns element 0 and leaves row at 1. A null result ends the group being
    // filled.
    const auto nextRow = [this, &row]() -> EndOfRaceResultElement* {
        if (row >= EndOfRaceResultElements.size()) return nullptr;
        return EndOfRaceResultElements[row++].get();
    };
    // Ranked races show the points with their change, others the bare points.
    const auto rankText = [this, ranked](int position, int points, Status status) {
        return ranked ? FormatPlayerRank(position, points, status) : std::to_string(points);
    };

    for (const MpFinishedPlayer* finisher : FinishersByTime()) {
        EndOfRaceResultElement* element = nextRow();
        if (!element) break;
        const int position = static_cast<int>(row);
        const MPEndOfRacePlayerStatus& record = finisher->status;
        // The local player's row is found by actor number, since a nickname may occur twice.
        element->ShowMultiplayerRaceResult(finisher->actorNumber == room.localActorNumber, std::to_string(position), finisher->nickname,
                                           TimeText(record.TotalRaceTime), TimeText(record.FastestLapTime),
                                           TranslatedTerm(record.CurrentPlayerStatus), TranslatedTerm(record.CurrentPlayerVoteStatus),
                                           rankText(position, record.PlayerRankXP, record.CurrentPlayerStatus),
                                           _isAnimatingPlayersNewRank);
    }

    // Drivers still on the track, in race order.
    const TrackManager* track = TrackManager::Instance();
    if (track && track->TavroStatisticsInstance) {
        for (const auto& car : track->TavroStatisticsInstance->OpponentsVar) {
            if (!car) continue;
            const std::string& name = car->driverName;
            // A leaver's car may still be in the statistics, so drivers already listed as gone are
            // skipped here; otherwise they would appear once as racing and once as not finished.
            const bool gone = std::any_of(_mpDidNotFinishPlayerNamesAndRank.begin(), _mpDidNotFinishPlayerNamesAndRank.end(),
                                          [&name](const MpDidNotFinishPlayer& left) { return left.nickname == name; });
            if (HasFinishedMultiplayerRace(name) || gone) continue;
            EndOfRaceResultElement* element = nextRow();
            if (!element) break;
            // These drivers have no room record here, so the local row is recognised by the stored
            // player name, and times and rank are dashes.
            element->ShowMultiplayerRaceResult(name == playerName, std::to_string(row), name, "-", "-", TranslatedTerm(Status::InRace),
                                               TranslatedTerm(Vote::DidNotVote), "-", false);
        }
    }

    for (const MpDidNotFinishPlayer& left : _mpDidNotFinishPlayerNamesAndRank) {
        EndOfRaceResultElement* element = nextRow();
        if (!element) break;
        const int position = static_cast<int>(row);
        // Leavers count as having voted no, whatever the room does next.
        element->ShowMultiplayerRaceResult(left.actorNumber == room.localActorNumber, std::to_string(position), left.nickname, "-", "-",
                                           TranslatedTerm(Status::DidNotFinish), TranslatedTerm(Vote::VotedNo),
                                           rankText(position, left.rankPoints, Status::DidNotFinish), _isAnimatingPlayersNewRank);
    }
    // Continues from the shared counter and hides the rows the three groups left over, so a list
    // that got shorter leaves no stale rows behind.
    for (; row < EndOfRaceResultElements.size(); ++row) {
        if (EndOfRaceResultElements[row]) EndOfRaceResultElements[row]->gameObject().SetActive(false);
    }

    StartRestartTimerAndAllowVoteIfAllPlayersFinishedRace();
}

std::string EndOfRaceUI::FormatPlayerRank(int position, int playerRankXP, Status playerStatus) const
{
    // With fewer than four finishers listed the change isn't shown: 120 points read "120 ...".
    if (_mpFinishedPlayers.size() < 4) return fmt::format("{0} ...", playerRankXP);
    const int points = GameConstants::GetMPRankPointsForPosition(position);
    // A player who did not finish loses one point whatever the position; the position's points go
    // only to the log in that case.
    const int change = playerStatus == Status::DidNotFinish ? -1 : points;
    engine::Log::Message("MP Rank Format. Position: {0}. Points: {1}. RankAcquired: {2}", position, points, change);
    // Negative numbers bring their own sign, so only a gain gets a plus. With 120 points, a change
    // of 5 adds a small "+5", a change of -1 a small "-1", and no change a small " - ".
    return fmt::format("{0}<size=60%>{1}{2}</size>", playerRankXP, change > 0 ? "+" : "", change == 0 ? std::string(" - ") : std::to_string(change));
}

// Called at the end of each rebuild, and the running flag keeps the timer from being started
// twice.
void EndOfRaceUI::StartRestartTimerAndAllowVoteIfAllPlayersFinishedRace()
{
    // Finishers who have since left carry another status and aren't counted, which matches the
    // room's player count, where they no longer appear.
    const auto finished = std::count_if(_mpFinishedPlayers.begin(), _mpFinishedPlayers.end(),
                                        [](const MpFinishedPlayer& finisher) { return finisher.status.CurrentPlayerStatus == Status::Finished; });
    if (!IsShowing()) return;
    const int players = CurrentRoom().playerCount;
    if (_isRestartTimerRunning) {
        // A vote needs two players. When the room falls below that, the countdown is cancelled and
        // the periodic rebuild stops until the screen is shown again.
        if (players < 2) {
            _isRestartTimerRunning = false;
            _requiresRefresh = false;
            if (neighbours.cancelRestart) neighbours.cancelRestart();
            engine::Log::Warning("TODO? Do we need to set all to voted no at this point?");
        }
        return;
    }
    // All players in the room must have finished, and at least two of them. In a room of four with
    // three finishers nothing starts; if the fourth leaves, the count drops to three, 3 >= 3 holds
    // and the timer starts.
    if (finished >= 2 && finished >= players) {
        _isRestartTimerRunning = true;
        if (VoteRestartButton) VoteRestartButton->interactable = true;
        if (neighbours.startRestartTimer) neighbours.startRestartTimer();
    } else if (players <= 1) {
        if (neighbours.restartWithoutGrid) neighbours.restartWithoutGrid();
    }
}

void EndOfRaceUI::SetVoteRestartButtonState(bool interectableState, const std::string& restartText)
{
    if (VoteRestartButton) VoteRestartButton->interactable = interectableState;
    // An empty text means keep the present caption, so a caller can change the button's state
    // alone.
    if (VoteRestartButtonText && !restartText.empty()) VoteRestartButtonText->text = restartText;
    if (!interectableState) {
        if (ApplicationManager* application = App()) {
            // A disabled button can't be pressed, so the focus moves to End Session, or to nothing
            // if that button is missing.
            application->UpdateSelectedObject(EndSessionButton ? &EndSessionButton->gameObject() : nullptr, 0.15f);
        }
    }
}

void EndOfRaceUI::OnVoteRestartButtonClicked()
{
    // Disabled at once, before any other work, so that a second press can't add another vote.
    if (VoteRestartButton) VoteRestartButton->interactable = false;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundNames::click);
    TavroPlaceCars* placer = TavroPlaceCars::Instance();
    // Clears the finished race before the vote goes out: first the other players' cars, then the
    // camera's target, then the player's own car, then the trackers. Each step is skipped on its
    // own if its object is missing.
    if (const TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance(); assistant && placer) {
        for (const engine::Ref<AIAPI>& car : assistant->OtherPlayers) {
            if (car && car->CarControllerAiInstance) placer->RemoveCar(car->CarControllerAiInstance.get(), false);
        }
    }
    if (TrackManager* track = TrackManager::Instance(); track && track->TavroCarCameraInstance) {
        // Comes before the player's car is removed, so that the camera no longer refers to it by
        // then.
        track->TavroCarCameraInstance->CameraTarget = {};
    }
    if (PlayerAPI* player = PlayerAPI::Instance(); player && placer && player->CarControllerAiInstance) {
        placer->RemoveCar(player->CarControllerAiInstance.get(), false);
    }
    if (InGameScreenUI* screen = InGameScreenUI::Current(); screen && screen->TrackerManagerInstance) {
        screen->TrackerManagerInstance->Cleanup();
    }
    // Sent last, so that the cars and trackers of the old race are already cleared when the vote
    // can lead to a restart.
    if (neighbours.addVoteToRestart) neighbours.addVoteToRestart();
}

// Only a yes changes the record; a false value is logged but doesn't take back an earlier yes.
// Votes from players who aren't listed as finishers are ignored.
void EndOfRaceUI::RefreshVote(const RoomParticipant& participant, bool votedToRestart)
{
    MpFinishedPlayer* finisher = FindFinisher(participant.actorNumber);
    if (!finisher) return;
    if (votedToRestart) finisher->status.CurrentPlayerVoteStatus = Vote::VotedYes;
    engine::Log::Warning("Player {0} voted {1}.", participant.nickname, votedToRestart);
}

// A finisher who leaves keeps the row and time but gets a new status and a no vote, and so drops
// out of the count for the restart. Someone who hadn't finished is added to the leavers once, with
// the rank points held at that moment.
void EndOfRaceUI::OnOtherPlayerLeftRoom(const RoomParticipant& player)
{
    if (!CurrentRoom().inGame) return;
    if (MpFinishedPlayer* finisher = FindFinisher(player.actorNumber)) {
        finisher->status.CurrentPlayerVoteStatus = Vote::VotedNo;
        finisher->status.CurrentPlayerStatus = Status::FinishedButLeft;
        engine::Log::Warning("Player {0} left the room AFTER finishing race so checking if we should start timer", player.nickname);
    } else {
        const bool listed = std::any_of(_mpDidNotFinishPlayerNamesAndRank.begin(), _mpDidNotFinishPlayerNamesAndRank.end(),
                                        [&player](const MpDidNotFinishPlayer& left) { return left.actorNumber == player.actorNumber; });
        if (!listed) {
            _mpDidNotFinishPlayerNamesAndRank.push_back({player.actorNumber, player.nickname, player.rankPoints});
            engine::Log::Warning("Player {0} with Rank {1} left the room BEFORE finishing race so checking if we should start timer",
                                 player.nickname, player.rankPoints);
        }
    }
    // The rebuild checks the restart condition.
    RefreshMultiplayerUI();
}

// Both lists belong to the previous room, and actor numbers identify players only within a room,
// so old entries could be taken for new players.
void EndOfRaceUI::OnJoinedRoomEvent()
{
    _mpDidNotFinishPlayerNamesAndRank.clear();
    _mpFinishedPlayers.clear();
}

void EndOfRaceUI::ClearDidNotFinishResults() { _mpDidNotFinishPlayerNamesAndRank.clear(); }

// A new call replaces a running animation instead of letting two write the same rank texts.
void EndOfRaceUI::RefreshPlayersNewRank()
{
    if (!PlayerCarExists() || !IsRankedRace()) return;
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_animatePlayersNewRankCoroutine);
    _animatePlayersNewRankCoroutine = StartCoroutine(AnimatePlayersNewRank());
}

engine::Routine EndOfRaceUI::AnimatePlayersNewRank()
{
    // Set before the first wait, so that rebuilds during the animation already pass it on to the
    // rows. It stays set after the last row and is cleared when the screen hides.
    _isAnimatingPlayersNewRank = true;
    std::size_t row = 0;
    co_await engine::WaitForSeconds(1.0f);
    // The points as they stand now: the lists may change while the animation waits.
    std::vector<int> finishersPoints, leaversPoints;
    for (const MpFinishedPlayer* finisher : FinishersByTime()) finishersPoints.push_back(finisher->status.PlayerRankXP);
    for (const MpDidNotFinishPlayer& left : _mpDidNotFinishPlayerNamesAndRank) leaversPoints.push_back(left.rankPoints);
    const auto showRank = [this](std::size_t index, int points) {
        if (index >= EndOfRaceResultElements.size() || !EndOfRaceResultElements[index]) return;
        const engine::Ref<ui::Text>& text = EndOfRaceResultElements[index]->RankText;
        if (!text) return;
        // The shown total never goes below zero: a leaver with 0 points would come to -1 and is
        // shown as 0.
        text->text = std::to_string(std::max(0, points));
        text->gameObject().SetActive(true);
    };
    for (const int points : finishersPoints) {
        // The row index starts at 0 and positions at 1, so the first finisher gets the points for
        // position 1 on top of the total held. This only changes the text; the grant itself is
        // made in GrantRankPointsAndStats.
        showRank(row, points + GameConstants::GetMPRankPointsForPosition(static_cast<int>(row) + 1));
        ++row;
        co_await engine::WaitForSeconds(TIME_TAKEN_TO_DISPLAY_NEXT_PLAYER_RANK);
    }
    for (const int points : leaversPoints) {
        showRank(row, points - 1);
        ++row;
        co_await engine::WaitForSeconds(TIME_TAKEN_TO_DISPLAY_NEXT_PLAYER_RANK);
    }
}
