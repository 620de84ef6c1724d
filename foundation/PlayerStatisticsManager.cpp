/*
 * Keeps the play record in memory, adds races and playing time to it, and carries it to the
 * statistics file and the backend. Race results go through AddStatistics into a delayed save:
 * requests made while the timer runs restart it and share one file write. _batchingCounter falls
 * with these requests, and once it is down to 0 the write is followed by a backend push. Counts
 * coming back from the backend are merged by taking the greater one, while best times are replaced
 * by the leaderboard's.
 */
#include "foundation/PlayerStatisticsManager.h"

#include "foundation/EnumReflection.h"
#include "foundation/LapTimeEncoding.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/engine/Log.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <system_error>

using GameConstants::CarTypes;
using GameConstants::RaceType;
using GameConstants::RaceWeekendPhase;
using GameConstants::Tracks;
using TrackCarPlayedData = PlayerStatistics::TrackCarPlayedData;

namespace {

// The cast to whole seconds keeps fractions out of the text, since %S prints the decimals of a
// finer time point.
std::string TimeText(PlayerStatisticsManager::Clock::time_point time)
{
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", std::chrono::time_point_cast<std::chrono::seconds>(time));
}

void AddPlacement(TrackCarPlayedData::PlacementChunk& chunk, int position)
{
    switch (position) {
    case 1: ++chunk.FirstPlacements; break;
    case 2: ++chunk.SecondPlacements; break;
    case 3: ++chunk.ThirdPlacements; break;
    // Fourth place and below, and also a number that is no place, such as 0.
    default: ++chunk.OtherPlacements; break;
    }
}

// Takes the greater count place by place, so local 3 firsts and 1 second against server 2 and 4
// become 3 and 4. Merging the same copy again changes nothing.
void MergeChunk(TrackCarPlayedData::PlacementChunk& local, const TrackCarPlayedData::PlacementChunk& server)
{
    local.FirstPlacements = std::max(local.FirstPlacements, server.FirstPlacements);
    local.SecondPlacements = std::max(local.SecondPlacements, server.SecondPlacements);
    local.ThirdPlacements = std::max(local.ThirdPlacements, server.ThirdPlacements);
    local.OtherPlacements = std::max(local.OtherPlacements, server.OtherPlacements);
}

} // namespace

// Under the virtual clock the time runs from a fixed date by the engine's time since start-up, so
// 90 virtual seconds read as 00:01:30 on that day.
PlayerStatisticsManager::Clock::time_point PlayerStatisticsManager::Now()
{
    if (engine::Engine::usingVirtualClock()) {
        // 2020-01-01 00:00:00 UTC plus the virtual time.
        const Clock::time_point start{std::chrono::seconds(1577836800)};
        return start + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(static_cast<double>(engine::Time::realtimeSinceStartup())));
    }
    return Clock::now();
}

// ---- Lifecycle ----

void PlayerStatisticsManager::Awake()
{
    KVDSingleton::Awake();
    _gameStartTime = clock_();
    // Defaults come first because a missing or unreadable file leaves Statistics as it is, which
    // is why the result of the read is not checked.
    Statistics = PlayerStatistics();
    PlayerStatisticsFile(storage::DataFolder(), fileOps_).Read(Statistics);
}

void PlayerStatisticsManager::Start()
{
    // The preferences manager registers its Instance in Awake, so it is looked up here, one step
    // later. Without one the counter keeps its initial value.
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
        _batchingCounter = prefs->Prefs.Settings.PlayerStatsCountBatch;
    }
}

// Minutes are booked on pause and the start time is taken anew on resume, so the time between the
// two is not counted.
void PlayerStatisticsManager::OnApplicationPause(bool paused)
{
    if (paused) {
        AddMinutesPlayed();
    } else {
        _gameStartTime = clock_();
    }
}

// The last minutes are added and written first. Then the batch counter goes into the preferences,
// where Start picks it up in the next session, so the count towards the next push survives a
// restart.
void PlayerStatisticsManager::OnDestroy()
{
    AddMinutesPlayed();
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
        prefs->Prefs.Settings.PlayerStatsCountBatch = _batchingCounter;
        prefs->SaveToDisk();
    }
}

void PlayerStatisticsManager::AddMinutesPlayed()
{
    const Clock::time_point now = clock_();
    // Without a start time there is no span to measure, so this call only sets one and writes
    // nothing.
    if (!_gameStartTime) {
        _gameStartTime = now;
        return;
    }
    // 2.5 minutes count as 2 and 3.5 as 4, while a span under half a minute adds 0. The start then
    // moves to now, so the remainder is not carried into the next span.
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - *_gameStartTime).count();
    const int whole = static_cast<int>(std::nearbyint(minutes)); // a half goes to the even neighbour
    Statistics.MinutesPlayed += whole;
    // The check only logs; the minutes have already been added and stay in the total.
    if (whole > 120) {
        engine::Log::Error("Over 120 minutes played in 1 session. Looks wrong. Start time {0}. Time now: {1}.",
                           TimeText(*_gameStartTime), TimeText(now));
    }
    _gameStartTime = now;
    engine::Log::Message("Time: {0}. Total Minutes played now: {1}. Total on disk: {2}", TimeText(now), whole,
                         Statistics.MinutesPlayed);
    WriteFile();
}

// ---- Recording ----

TrackCarPlayedData& PlayerStatisticsManager::FindOrAdd(Tracks track, CarTypes car)
{
    for (TrackCarPlayedData& entry : Statistics.PlayedGames) {
        if (entry.Track == track && entry.CarType == car) return entry;
    }
    // A pair the record does not hold gets a zeroed entry. Growing the vector can move its
    // elements, so references taken earlier must not be used after this.
    return Statistics.PlayedGames.emplace_back(track, car);
}

// Time trials and heat races of a race weekend are left out; other races are booked on the current
// track and class. A race not finished still counts as a game of its mode, but adds no laps and no
// use of the driver. Career shares the single-player counts: a finished second place over 20 laps
// adds 1 to AIGamesPlayed, 1 to SecondPlacements and 20 to LapsCompleted.
void PlayerStatisticsManager::AddStatistics(int position, int totalLaps, bool didNotFinishRace)
{
    const RaceWeekendPhase phase = neighbours.currentRaceWeekendPhase ? neighbours.currentRaceWeekendPhase() : RaceWeekendPhase::None;
    if (phase == RaceWeekendPhase::TimeTrial || phase == RaceWeekendPhase::HeatRace) return;

    const Tracks track = neighbours.currentTrack ? neighbours.currentTrack() : Tracks::CushinPushin;
    const CarTypes car = neighbours.currentCar ? neighbours.currentCar() : CarTypes::SuperLateModel;
    const RaceType mode = neighbours.currentRaceMode ? neighbours.currentRaceMode() : RaceType::HotLaps;
    // The reference stays valid to the end of the method, as nothing below adds to PlayedGames.
    TrackCarPlayedData& entry = FindOrAdd(track, car);
    if (!didNotFinishRace) {
        if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
            const GameConstants::Driver driver = prefs->Prefs.Cars.GetDriverForCarType(car);
            for (auto& used : Statistics.DriversUsed) {
                if (used.Driver == driver) {
                    ++used.TimesPlayed;
                    break;
                }
            }
        }
    }
    engine::Log::Message("Adding statistics on <b>{0}</b> at <b>{1}</b> for mode: <b>{2}</b>. Position: <b>{3}</b>",
                         zorvex::EnumName(car), zorvex::EnumName(track), zorvex::EnumName(mode), position);
    switch (mode) {
    case RaceType::HotLaps: ++entry.SoloGamesPlayed; break;
    case RaceType::MultiPlayer:
        ++entry.MpGamesPlayed;
        AddPlacement(entry.MultiPlayer, position);
        break;
    case RaceType::SinglePlayer:
    case RaceType::Career:
        ++entry.AIGamesPlayed;
        AddPlacement(entry.SinglePlayer, position);
        break;
    }
    if (!didNotFinishRace) entry.LapsCompleted += totalLaps;
    SavePlayerStatsChanges();
}

// Restarts the wait and lowers the batch counter, then starts a routine unless one is already at
// work. Three races recorded within one wait lower the counter by 3 and end in one file write.
void PlayerStatisticsManager::SavePlayerStatsChanges()
{
    _saveTimer = MAX_SAVE_WAIT_TIME;
    --_batchingCounter;
    if (!IsSaving()) {
        engine::Coroutine routine = StartCoroutine(SaveRoutine());
        if (routine.IsRunning()) _savingInProgressRoutine = routine;
    }
}

// A zero timer and counter make both the write and the push due without delay. A routine already
// waiting finds the timer at zero when it next resumes and ends its wait, so no second one is
// started.
void PlayerStatisticsManager::SavePlayerStatsChangesForced()
{
    _saveTimer = 0.0f;
    _batchingCounter = 0;
    if (!IsSaving()) {
        engine::Coroutine routine = StartCoroutine(SaveRoutine());
        // With no wait left the routine may have ended inside StartCoroutine and cleared the
        // member already; storing its handle then would put a finished one back.
        if (routine.IsRunning()) _savingInProgressRoutine = routine;
    }
}

// Waits out the timer, writes the file, then pushes if the counter is used up. The timer is a
// member and not a local, so a later request can lengthen or cut short a wait under way.
engine::Routine PlayerStatisticsManager::SaveRoutine()
{
    while (_saveTimer > 0.0f) {
        _saveTimer -= engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // A failed write is logged by the file; the routine still ends, so later saves run.
    WriteFile();
    _savingInProgressRoutine.reset();
    // Starting from 3, the counter reaches 0 at the third request and the push follows the write.
    // Only a successful push raises it again, so a failed one is tried again after the next save.
    if (_batchingCounter <= 0) PushToBackend();
}

void PlayerStatisticsManager::WriteFile() { PlayerStatisticsFile(storage::DataFolder(), fileOps_).Save(Statistics); }

// Serialises the whole record and cuts it into one text per backend key, so the values have the
// same form as in the file. 42 minutes become the text "42", and the two lists become JSON arrays.
std::map<std::string, std::string> PlayerStatisticsManager::BackendCopy() const
{
    const nlohmann::json tree = nlohmann::json::parse(PlayerStatisticsExtension::Serialize(Statistics));
    return {{std::string(PLAYER_STATISTICS_PLAYED_GAMES_PLAYFAB_KEY), tree.at("PlayedGames").dump()},
            {std::string(PLAYER_STATISTICS_DRIVERS_USED_PLAYFAB_KEY), tree.at("DriversUsed").dump()},
            {std::string(PLAYER_STATISTICS_MINUTES_PLAYED_PLAYFAB_KEY), tree.at("MinutesPlayed").dump()},
            {std::string(PLAYER_STATISTICS_CURRENT_XP_PLAYFAB_KEY), tree.at("CurrentPlayerExp").dump()}};
}

void PlayerStatisticsManager::PushToBackend()
{
    // An unset neighbour counts as not logged in. The counter is left alone, so the next save
    // tries the push again.
    if (!neighbours.isLoggedIn || !neighbours.isLoggedIn() || !neighbours.updateUserData) {
        engine::Log::Message("Playfab not logged in");
        return;
    }
    // The answer may come after this component is gone, so the callback holds an engine reference
    // and tests it instead of using a bare `this`.
    engine::Ref<PlayerStatisticsManager> self(this);
    neighbours.updateUserData(
        BackendCopy(),
        [self] {
            if (!self) return;
            self->_batchingCounter = DATA_SAVES_TO_WAIT_TILL_PUSH_TO_PLAYFAB;
            engine::Log::Message("Push to PF: Success");
        },
        [](const std::string& error) { engine::Log::Error("{0}", error); });
}

// Reads the file again over the record in memory; a missing or unreadable file leaves that record
// as it is.
void PlayerStatisticsManager::LoadPlayerStatistics() { PlayerStatisticsFile(storage::DataFolder(), fileOps_).Read(Statistics); }

// Goes back to a zeroed record and removes the file instead of writing zeros to it. The error_code
// form keeps a failed removal from throwing.
void PlayerStatisticsManager::DeleteStatistics()
{
    Statistics = PlayerStatistics();
    std::error_code error;
    std::filesystem::remove(FilePath(), error);
}

// A time of 0 stands for no best time. Games, laps and placements are kept.
void PlayerStatisticsManager::DeleteBestTimes()
{
    for (TrackCarPlayedData& entry : Statistics.PlayedGames) entry.BestTime = 0.0f;
    SavePlayerStatsChangesForced();
}

// ---- Backend copy ----

void PlayerStatisticsManager::MergeDataWithJson(const std::map<std::string, std::string>& resultData)
{
    // The stored texts go through the file's own reader, field by field.
    PlayerStatistics server;
    // Each value arrives as JSON text under its own key. A key that is absent or unreadable leaves
    // the zeros of a new record in `server`, and these cannot lower a local count when the greater
    // one is taken.
    const std::pair<std::string_view, const char*> fields[] = {
        {PLAYER_STATISTICS_PLAYED_GAMES_PLAYFAB_KEY, "PlayedGames"},
        {PLAYER_STATISTICS_CURRENT_XP_PLAYFAB_KEY, "CurrentPlayerExp"},
        {PLAYER_STATISTICS_DRIVERS_USED_PLAYFAB_KEY, "DriversUsed"},
        {PLAYER_STATISTICS_MINUTES_PLAYED_PLAYFAB_KEY, "MinutesPlayed"},
    };
    for (const auto& [key, field] : fields) {
        const auto found = resultData.find(std::string(key));
        if (found == resultData.end()) continue;
        // With exceptions turned off, broken text gives a discarded value to test for instead of a
        // throw.
        nlohmann::json value = nlohmann::json::parse(found->second, nullptr, false);
        if (value.is_discarded()) {
            engine::Log::Warning("The backend's {0} is not readable; its defaults are used.", key);
            continue;
        }
        // The value is wrapped under its field name, as in {"MinutesPlayed":42}, so the file's
        // reader can take it as a small record. Its other fields did not come from the backend, so
        // only the named one is taken over.
        PlayerStatistics single;
        if (!PlayerStatisticsExtension::Deserialize(single, nlohmann::json{{field, value}}.dump()).parsed) continue;
        if (std::string_view(field) == "PlayedGames") server.PlayedGames = single.PlayedGames;
        if (std::string_view(field) == "DriversUsed") server.DriversUsed = single.DriversUsed;
        if (std::string_view(field) == "MinutesPlayed") server.MinutesPlayed = single.MinutesPlayed;
        if (std::string_view(field) == "CurrentPlayerExp") server.CurrentPlayerExp = single.CurrentPlayerExp;
    }

    for (std::size_t i = 0; i < Statistics.PlayedGames.size(); ++i) {
        TrackCarPlayedData& local = Statistics.PlayedGames[i];
        const TrackCarPlayedData* counterpart = nullptr;
        auto same = [&local](const TrackCarPlayedData& entry) { return entry.CarType == local.CarType && entry.Track == local.Track; };
        // Lists in the default order hold the pair at the same index, which saves a search. The
        // loop below covers a list in another order or of another length.
        if (i < server.PlayedGames.size() && same(server.PlayedGames[i])) {
            counterpart = &server.PlayedGames[i];
        } else {
            for (const TrackCarPlayedData& entry : server.PlayedGames) {
                if (same(entry)) {
                    counterpart = &entry;
                    break;
                }
            }
        }
        if (!counterpart) {
            engine::Log::Warning("Server data for {0} - {1} was not found.", zorvex::EnumName(local.Track),
                                 zorvex::EnumName(local.CarType));
            continue;
        }
        // Taking the greater count and not the sum keeps games known to both sides from counting
        // twice: local 5 and server 8 give 8. BestTime is not merged here.
        local.MpGamesPlayed = std::max(local.MpGamesPlayed, counterpart->MpGamesPlayed);
        local.AIGamesPlayed = std::max(local.AIGamesPlayed, counterpart->AIGamesPlayed);
        local.LapsCompleted = std::max(local.LapsCompleted, counterpart->LapsCompleted);
        local.SoloGamesPlayed = std::max(local.SoloGamesPlayed, counterpart->SoloGamesPlayed);
        MergeChunk(local.SinglePlayer, counterpart->SinglePlayer);
        MergeChunk(local.MultiPlayer, counterpart->MultiPlayer);
    }
    // The totals follow the same rule. Nothing is saved here, so the merged record stays in memory
    // until the next write.
    Statistics.MinutesPlayed = std::max(Statistics.MinutesPlayed, server.MinutesPlayed);
    Statistics.CurrentPlayerExp = std::max(Statistics.CurrentPlayerExp, server.CurrentPlayerExp);
}

// The leaderboard decides: its time replaces the local one even if that was better, and an entry
// whose key is not in the map goes back to 0. A key is the track name, an underscore and the class
// name.
void PlayerStatisticsManager::UpdateAllLocalBestTimes(const std::map<std::string, std::int32_t>& leaderboardTimeStatistics)
{
    for (TrackCarPlayedData& entry : Statistics.PlayedGames) {
        const std::string key = fmt::format("{0}_{1}", zorvex::EnumName(entry.Track), zorvex::EnumName(entry.CarType));
        const auto found = leaderboardTimeStatistics.find(key);
        if (found == leaderboardTimeStatistics.end()) {
            entry.BestTime = 0.0f;
            continue;
        }
        engine::Log::Message("Found statistic so replacing local best time on <b>{0}</b> to <b>{1}</b>", key, found->second);
        entry.BestTime = LapTimeEncoding::ConvertTimeToFloat(found->second);
    }
    SavePlayerStatsChangesForced();
}

// A stored 0 means no time and becomes 0.0f without going through the conversion. The save is
// forced even when no entry matches.
void PlayerStatisticsManager::UpdateLocalBestTime(Tracks track, CarTypes carType, std::int32_t timeStoredInServer)
{
    for (TrackCarPlayedData& entry : Statistics.PlayedGames) {
        if (entry.Track == track && entry.CarType == carType) {
            entry.BestTime = timeStoredInServer == 0 ? 0.0f : LapTimeEncoding::ConvertTimeToFloat(timeStoredInServer);
            engine::Log::Message("Updated local best time on <b>{0}</b> for <b>{1}</b> to <b>{2}</b>", zorvex::EnumName(track),
                                 zorvex::EnumName(carType), entry.BestTime);
            break;
        }
    }
    SavePlayerStatsChangesForced();
}

// ---- Queries ----

TrackCarPlayedData& PlayerStatisticsManager::GetDetailsFor()
{
    // Unset neighbours give the same default track and class as in AddStatistics, so both reach
    // the same entry.
    const Tracks track = neighbours.currentTrack ? neighbours.currentTrack() : Tracks::CushinPushin;
    const CarTypes car = neighbours.currentCar ? neighbours.currentCar() : CarTypes::SuperLateModel;
    return GetDetailsFor(car, track);
}

// For a stored pair the reference is to the live entry, so changes made through it reach the next
// save. Otherwise it is to unstored_, which is not part of the saved record and is reset by the
// next miss, so callers must not hold on to it.
TrackCarPlayedData& PlayerStatisticsManager::GetDetailsFor(CarTypes car, Tracks track)
{
    for (TrackCarPlayedData& entry : Statistics.PlayedGames) {
        if (entry.Track == track && entry.CarType == car) return entry;
    }
    // Not stored: a zeroed entry with the record's own defaults.
    unstored_ = TrackCarPlayedData();
    return unstored_;
}

namespace {

// The key with the greatest sum of games, the first in the list among equals; fallback when
// every sum is 0.
template <class Key, class KeyOf, class GamesOf>
Key MostPlayed(const std::vector<TrackCarPlayedData>& entries, KeyOf keyOf, GamesOf gamesOf, Key fallback)
{
    // `order` keeps the keys as first met, because the map sorts them by value and would settle
    // ties differently. The contains test has to precede the addition, since sums[] creates the
    // key.
    std::map<Key, int> sums;
    std::vector<Key> order;
    for (const TrackCarPlayedData& entry : entries) {
        if (!sums.contains(keyOf(entry))) order.push_back(keyOf(entry));
        sums[keyOf(entry)] += gamesOf(entry);
    }
    Key best = fallback;
    int bestSum = 0;
    for (Key key : order) {
        // The comparison is strict: with sums 3, 5 and 5 the second key wins, and with nothing but
        // zeros the fallback remains.
        if (sums[key] > bestSum) {
            bestSum = sums[key];
            best = key;
        }
    }
    return best;
}

} // namespace

Tracks PlayerStatisticsManager::GetMostPlayedTrack() const
{
    // Multiplayer races do not count here.
    return MostPlayed(
        Statistics.PlayedGames, [](const TrackCarPlayedData& entry) { return entry.Track; },
        [](const TrackCarPlayedData& entry) { return entry.SoloGamesPlayed + entry.AIGamesPlayed; }, Tracks::Floodplains);
}

// Unlike the track query, this one counts multiplayer games too.
CarTypes PlayerStatisticsManager::GetMostPlayedCarType() const
{
    return MostPlayed(
        Statistics.PlayedGames, [](const TrackCarPlayedData& entry) { return entry.CarType; },
        [](const TrackCarPlayedData& entry) { return entry.SoloGamesPlayed + entry.AIGamesPlayed + entry.MpGamesPlayed; },
        CarTypes::SuperLateModel);
}

// `car` and `track` matter only when their filter flag is set. An entry with 2 solo, 3 AI and 4
// multiplayer games adds 5 when solo and AI are asked for; with no kind chosen the total is 0.
int PlayerStatisticsManager::GetRacesComplete(bool getSoloGames, bool getAiGames, bool getMPGames, bool filteredByCar, CarTypes car,
                                              bool filteredByTrack, Tracks track) const
{
    int total = 0;
    for (const TrackCarPlayedData& entry : Statistics.PlayedGames) {
        if (filteredByCar && entry.CarType != car) continue;
        if (filteredByTrack && entry.Track != track) continue;
        if (getAiGames) total += entry.AIGamesPlayed;
        if (getSoloGames) total += entry.SoloGamesPlayed;
        if (getMPGames) total += entry.MpGamesPlayed;
    }
    return total;
}

// The components are not in finishing order: x holds second places, y third, z the others and w
// first. 2 firsts, 1 second, 1 third and 4 others give (1, 1, 4, 2), or (0.125, 0.125, 0.5, 0.25)
// when normalised.
engine::Vector4 PlayerStatisticsManager::GetTotalRacePlacements(bool getSinglePlayerPlacements, bool getMultiplayerPlacements,
                                                                bool normaliseTotalWins) const
{
    engine::Vector4 sum;
    auto add = [&sum](const TrackCarPlayedData::PlacementChunk& chunk) {
        sum.x += static_cast<float>(chunk.SecondPlacements);
        sum.y += static_cast<float>(chunk.ThirdPlacements);
        sum.z += static_cast<float>(chunk.OtherPlacements);
        sum.w += static_cast<float>(chunk.FirstPlacements);
    };
    for (const TrackCarPlayedData& entry : Statistics.PlayedGames) {
        if (getSinglePlayerPlacements) add(entry.SinglePlayer);
        if (getMultiplayerPlacements) add(entry.MultiPlayer);
    }
    const float total = sum.x + sum.y + sum.z + sum.w;
    // Without placements the zeros are returned as they are, since dividing by a total of 0 would
    // give NaN.
    if (normaliseTotalWins && total != 0.0f) sum = engine::Vector4(sum.x / total, sum.y / total, sum.z / total, sum.w / total);
    return sum;
}
