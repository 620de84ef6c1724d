/*
 * Sends lap times and multiplayer rank changes to the backend as statistics and reads the matching
 * leaderboards back as rows for display. An accepted lap starts a delayed read of the player's own
 * row, which refreshes the locally kept best time. Rank changes are deltas, so one is held as
 * pending with a request id, and LateUpdate resends it under that id until a reply arrives. Both
 * board readers go through ReadBoard, which turns service entries into rows, and the formatters
 * then drop the zero values.
 */
#include "online/LeaderboardManager.h"

#include "foundation/EnumReflection.h"
#include "foundation/LapTimeEncoding.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "online/OnlineServices.h"
#include "platform/engine/Log.h"
#include "shell/ApplicationManager.h"

#include <fmt/format.h>

using GameConstants::CarTypes;
using GameConstants::Tracks;

std::string LeaderboardManager::LeaderboardBestLapTimeData::ToString() const
{
    return fmt::format("Display Name : {0}, Position : {1}, BestLapTime : {2}", PlayerName, Position, BestLapTime);
}

std::string LeaderboardManager::LeaderboardPlayerRankData::ToString() const
{
    return fmt::format("Display Name : {0}, Position : {1}, BestLapTime : {2}", PlayerName, Position, PlayerRank);
}

// The track is argument 0 and the car argument 1 of the format. Writing and reading both build the
// name here, so a change would point them at a different board, away from the times already
// stored.
std::string LeaderboardManager::GetLeaderboardName(CarTypes carType, Tracks track)
{
    return fmt::format(fmt::runtime(LEADERBOARD_STATISTIC_NAME_FORMAT), zorvex::EnumName(track), zorvex::EnumName(carType));
}

std::int32_t LeaderboardManager::ConvertTimeToInt(float time) { return LapTimeEncoding::ConvertTimeToInt(time); }

float LeaderboardManager::ConvertTimeToFloat(std::int32_t time) { return LapTimeEncoding::ConvertTimeToFloat(time); }

std::vector<LeaderboardManager::LeaderboardBestLapTimeData> LeaderboardManager::GetFormattedLeaderboardData(const std::vector<BoardRow>& rows)
{
    std::vector<LeaderboardBestLapTimeData> data;
    for (const BoardRow& row : rows) {
        if (row.value == 0) continue; // no best lap on this board
        // The position is the service's own, not an index into the result, so skipped rows can
        // leave gaps in the numbering.
        data.push_back({row.displayName, row.position, ConvertTimeToFloat(static_cast<std::int32_t>(row.value))});
    }
    return data;
}

std::vector<LeaderboardManager::LeaderboardPlayerRankData> LeaderboardManager::GetFormattedPlayerRankData(const std::vector<BoardRow>& rows)
{
    std::vector<LeaderboardPlayerRankData> data;
    for (const BoardRow& row : rows) {
        // Zero totals are left out here as well, so the result can be shorter than the count asked
        // for.
        if (row.value == 0) continue;
        data.push_back({row.displayName, row.position, static_cast<int>(row.value)});
    }
    return data;
}

namespace {

// Null services count as not logged in, so code after a true answer may use services_ without its
// own check.
bool LoggedIn(OnlineServices* services)
{
    if (services && services->client.IsClientLoggedIn()) return true;
    engine::Log::Message("Not logged in to the backend.");
    return false;
}

} // namespace

// ---- Lap times ----

void LeaderboardManager::PushLeaderboardTime(float time, std::function<void(bool pushed)> onResult)
{
    // Captured by value because the reply arrives after this function has returned; it also
    // accepts callers that pass no callback.
    const auto answer = [onResult](bool pushed) {
        if (onResult) onResult(pushed);
    };
    if (!LoggedIn(services_)) return answer(false);
    ApplicationManager* application = ApplicationManager::Instance();
    const CarTypes car = application ? application->CurrentSelectedCar() : CarTypes::SuperLateModel;
    const Tracks track = application ? application->CurrentSelectedTrack() : Tracks::CushinPushin;
    if (!LapTimeEncoding::IsStorableLap(time)) {
        // A lap of 0 (none recorded) or past 214.7 s cannot be stored: the integer overflows.
        engine::Log::Warning("Not pushing the lap time {0}: the leaderboard keeps laps between 0 and {1} s.", time,
                             LapTimeEncoding::LONGEST_STORABLE_LAP);
        return answer(false);
    }
    const std::int32_t value = ConvertTimeToInt(time);
    const std::string name = GetLeaderboardName(car, track);
    const GameConstants::RaceType mode = application ? application->CurrentRaceMode : GameConstants::RaceType::HotLaps;
    engine::Log::Message("Updating leaderboard in {0} on {1} Source Time {2}. int Time {3}", zorvex::EnumName(mode), name, time, value);
    // Tested in the success callback, since the manager may be destroyed while the request is
    // under way.
    engine::Ref<LeaderboardManager> self(this);
    services_->client.UpdateStatistics(
        {{name, value}}, std::nullopt,
        [self, car, track, name, value, answer] {
            // Answered before the check on the manager, so the caller hears of the stored lap even
            // when the manager is gone.
            answer(true);
            if (!self) return;
            // Two laps pushed in quick succession lead to one read-back, timed from the later
            // reply.
            if (self->_updateLocalBestTimeCoroutine) self->_updateLocalBestTimeCoroutine->Stop();
            self->_updateLocalBestTimeCoroutine = self->StartCoroutine(self->ReadBackBestTime(car, track, name, value));
        },
        [answer](const backend::Error& error) {
            engine::Log::Message("Failed submitting leaderboard time. Error: {0}.", error.Report());
            answer(false);
        });
}

// Fetches the best time the board now holds, which need not be the lap just pushed. The name and
// value are taken by copy because the routine goes on after its caller's variables are gone.
engine::Routine LeaderboardManager::ReadBackBestTime(CarTypes car, Tracks track, std::string name, std::int32_t value)
{
    // The wait gives the service time to bring the board up to date; reading at once could return
    // the previous best.
    co_await engine::WaitForSeconds(TIME_TAKEN_TO_UPDATE_LOCAL_BEST_TIMES);
    engine::Ref<LeaderboardManager> self(this);
    GetLeaderboardsData(
        car, track,
        [self, car, track](const std::vector<LeaderboardBestLapTimeData>& rows) {
            // Rows are empty after a failed read and also when the player's value is zero; in both
            // cases the local best stays as it is.
            if (!self || rows.empty()) return;
            const float best = rows[0].BestLapTime;
            if (PlayerStatisticsManager* stats = PlayerStatisticsManager::Instance()) {
                stats->UpdateLocalBestTime(track, car, ConvertTimeToInt(best));
            }
            if (self->refreshPersonalBestTime) self->refreshPersonalBestTime(best);
        },
        true, 1);
    engine::Log::Message("Success push leaderboard time of {1} at {0}.", name, value);
}

// ---- Rank points ----

void LeaderboardManager::AddLeaderboardRankXP(int xpDelta)
{
    // Both limits are themselves accepted; a delta beyond them is dropped before it can replace a
    // pending one.
    if (xpDelta < MIN_RANK_DELTA || xpDelta > MAX_RANK_DELTA) {
        engine::Log::Error("Not pushing MP Rank. Delta {0} is outside {1} to {2}.", xpDelta, MIN_RANK_DELTA, MAX_RANK_DELTA);
        return;
    }
    // A new change replaces an unanswered one; its id makes every retry count once.
    _lastMPRankDelta = xpDelta;
    // The id, the delta and both flags are set before PushRank, which reads them. A reply to the
    // replaced change carries the old id and is then ignored.
    rankRequestId_ = backend::BackendClient::NewRequestId();
    rankCountedLocally_ = false;
    _isSendingMPRankValue = true;
    PushRank();
}

// Sends the pending rank change, for the first time or as a retry. Values that must not change
// between attempts are kept in members, and the local total is adjusted on the first attempt that
// gets past the login check.
void LeaderboardManager::PushRank()
{
    if (!LoggedIn(services_)) return; // stays pending: the retry sends it after a login
    ApplicationManager* application = ApplicationManager::Instance();
    // Keeps retries from counting twice: with 100 points and a delta of -30 the first attempt
    // leaves 70, and a retry sends -30 again without touching the 70.
    if (!rankCountedLocally_) {
        const int current = application ? application->MultiPlayerXp : 0;
        // A loss larger than the current total is dropped whole, not cut to fit: 10 points with a
        // delta of -30 would give -20, so nothing is sent and the pending flag is cleared.
        if (current + _lastMPRankDelta < 0) {
            _isSendingMPRankValue = false;
            engine::Log::Message("Not pushing MP Rank. Current: {0}. Delta: {1}", current, _lastMPRankDelta);
            return;
        }
        if (application) application->MultiPlayerXp += _lastMPRankDelta;
        rankCountedLocally_ = true;
    }
    // The callbacks keep their own copies, as the members may describe a newer change by the time
    // the reply comes.
    const std::string requestId = rankRequestId_;
    const int delta = _lastMPRankDelta;
    engine::Log::Message("Pushing MP RANK leaderboard value of {0} at {1}.", delta, RANK_STATISTIC);
    engine::Ref<LeaderboardManager> self(this);
    services_->client.UpdateStatistics(
        {{std::string(RANK_STATISTIC), delta}}, requestId,
        [self, requestId, delta] {
            // Only the reply to the current change may clear the pending flag; otherwise a late
            // answer would stop the retries of its successor.
            if (!self || requestId != self->rankRequestId_) return;
            self->_isSendingMPRankValue = false;
            if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
                prefs->Prefs.Settings.HasMigratedLeaderboard = true;
                prefs->SaveToDisk();
            }
            engine::Log::Message("Success push MP RANK leaderboard value of {0} at {1}.", delta, RANK_STATISTIC);
        },
        [self, requestId](const backend::Error& error) {
            if (!self || requestId != self->rankRequestId_) return;
            // A reported error ends the attempt. Retries cover changes that have had no reply, or
            // that were waiting for a login.
            self->_isSendingMPRankValue = false;
            engine::Log::Message("Failed submitting MP RANK leaderboard value. Error: {0}.", error.Report());
        });
}

// Counts time only while a change is pending, and resends it each time RANK_RETRY_SECONDS is
// exceeded.
void LeaderboardManager::LateUpdate()
{
    if (!_isSendingMPRankValue) return;
    _elapsedTimeWaitingForMPRankCallback += engine::Time::deltaTime();
    if (_elapsedTimeWaitingForMPRankCallback > RANK_RETRY_SECONDS) {
        _elapsedTimeWaitingForMPRankCallback = 0.0f;
        PushRank();
    }
}

void LeaderboardManager::OnDestroy()
{
    // Ends a read-back that is still waiting, since it would go on to use this object.
    if (_updateLocalBestTimeCoroutine) _updateLocalBestTimeCoroutine->Stop();
}

// ---- Boards ----

void LeaderboardManager::ReadBoard(const std::string& statistic, bool targetAtPlayer, int resultsToReturn,
                                   std::function<void(std::optional<std::vector<BoardRow>>)> onRows)
{
    if (!LoggedIn(services_)) {
        // Called back like any reply, in a later frame.
        services_->web.Answer({}, [onRows](const web::Response&) { onRows(std::nullopt); });
        return;
    }
    auto convert = [onRows](const std::vector<backend::LeaderboardEntry>& entries) {
        std::vector<BoardRow> rows;
        for (const auto& entry : entries) rows.push_back({entry.displayName, entry.position, entry.statValue});
        onRows(rows);
    };
    auto failed = [onRows](const backend::Error&) { onRows(std::nullopt); };
    if (targetAtPlayer) {
        services_->client.GetLeaderboardAroundPlayer(statistic, resultsToReturn, convert, failed);
    } else {
        // Starts at index 0, the top of the board, whereas the other call centres on the player.
        services_->client.GetLeaderboard(statistic, 0, resultsToReturn, convert, failed);
    }
}

void LeaderboardManager::GetLeaderboardsData(CarTypes carType, Tracks track,
                                             std::function<void(const std::vector<LeaderboardBestLapTimeData>&)> callback,
                                             bool targetAtPlayer, int resultsToReturn)
{
    // Without services the function returns and the callback is not called.
    if (!services_) return;
    ReadBoard(GetLeaderboardName(carType, track), targetAtPlayer, resultsToReturn, [callback](std::optional<std::vector<BoardRow>> rows) {
        if (rows) engine::Log::Message("Leaderboard data received.");
        // A failed read reaches the caller as an empty list, the same as a board without times.
        if (callback) callback(rows ? GetFormattedLeaderboardData(*rows) : std::vector<LeaderboardBestLapTimeData>());
    });
}

void LeaderboardManager::GetRankLeaderboardData(std::function<void(const std::vector<LeaderboardPlayerRankData>&)> callback,
                                                bool targetAtPlayer, int resultsToReturn)
{
    if (!services_) return;
    // The row count and the choice between top and player work as for lap times; only the
    // statistic and the row type differ.
    ReadBoard(std::string(RANK_STATISTIC), targetAtPlayer, resultsToReturn, [callback, targetAtPlayer](std::optional<std::vector<BoardRow>> rows) {
        if (rows && targetAtPlayer) engine::Log::Message("Player rank leaderboard data received");
        if (rows && !targetAtPlayer) engine::Log::Message("Player rank leaderboard data received.");
        if (callback) callback(rows ? GetFormattedPlayerRankData(*rows) : std::vector<LeaderboardPlayerRankData>());
    });
}
