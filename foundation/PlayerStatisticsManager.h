#pragma once

// Owns the play record: records each race, counts the minutes played, keeps the local best laps
// in step with the leaderboard, answers the statistics queries, and saves the record 5 s after
// the last change (a burst costs one write). Every fifth delayed save, and every forced one, also
// copies the record to the backend's per-player data; after a login the backend's copy is merged
// in, the larger counter winning.

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "foundation/PlayerStatistics.h"
#include "foundation/PlayerStatisticsFile.h"
#include "platform/engine/Engine.h"
#include "platform/math/Vector4.h"
#include "platform/storage/DataFolder.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class PlayerStatisticsManager : public KVDSingleton<PlayerStatisticsManager> {
public:
    static constexpr std::string_view PLAYER_STATISTICS_PLAYED_GAMES_PLAYFAB_KEY = "PlayerStatisticsPlayedGames";
    static constexpr std::string_view PLAYER_STATISTICS_DRIVERS_USED_PLAYFAB_KEY = "PlayerStatisticsDriversUsed";
    static constexpr std::string_view PLAYER_STATISTICS_MINUTES_PLAYED_PLAYFAB_KEY = "PlayerStatisticsMinutesPlayed";
    static constexpr std::string_view PLAYER_STATISTICS_CURRENT_XP_PLAYFAB_KEY = "PlayerStatisticsCurrentXp";
    static constexpr int DATA_SAVES_TO_WAIT_TILL_PUSH_TO_PLAYFAB = 5;
    static constexpr std::string_view JSON_FILE_NAME = PlayerStatisticsFile::JSON_FILE_NAME;
    static constexpr std::string_view RESOURCES_PATH = PlayerStatisticsFile::RESOURCES_PATH;
    static constexpr float MAX_SAVE_WAIT_TIME = 5.0f;

    using Clock = std::chrono::system_clock;

    // What the manager needs of the application state and the backend. The boot scene and the
    // online layer wire them; an unset one reads as hot laps on the first track and class, no
    // weekend phase, and no backend login.
    struct Neighbours {
        std::function<GameConstants::Tracks()> currentTrack;      // ApplicationManager.CurrentSelectedTrack
        std::function<GameConstants::CarTypes()> currentCar;      // ApplicationManager.CurrentSelectedCar
        std::function<GameConstants::RaceType()> currentRaceMode; // ApplicationManager.CurrentRaceMode
        std::function<GameConstants::RaceWeekendPhase()> currentRaceWeekendPhase;
        std::function<bool()> isLoggedIn; // the backend client's login
        // The backend's per-player data update (public): key to text; exactly one callback runs.
        std::function<void(const std::map<std::string, std::string>& data, std::function<void()> onSuccess,
                           std::function<void(const std::string& error)> onError)>
            updateUserData;
    };

    PlayerStatistics Statistics;
    Neighbours neighbours;

    void SetFileOps(storage::FileOps fileOps) { fileOps_ = std::move(fileOps); }
    // The clock of the minutes count (Now unless a test replaces it).
    void SetClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

    // Creation: registers Instance, starts the minutes count, reads the file.
    void Awake() override;
    // First frame: takes the push counter from the preferences, which are read by then.
    void Start() override;
    void OnApplicationPause(bool paused) override;
    // At quit: the minutes, and the push counter into the preferences.
    void OnDestroy() override;

    // ---- Recording ----
    void AddStatistics(int position, int totalLaps, bool didNotFinishRace);
    void SavePlayerStatsChanges();
    void SavePlayerStatsChangesForced();
    void LoadPlayerStatistics();
    void DeleteStatistics();
    void DeleteBestTimes();

    // ---- Backend copy ----
    // The player's per-player data after a login: key to the stored text.
    void MergeDataWithJson(const std::map<std::string, std::string>& resultData);
    // "{Track}_{CarClass}" to the stored best-lap value; pairs absent get no best time.
    void UpdateAllLocalBestTimes(const std::map<std::string, std::int32_t>& leaderboardTimeStatistics);
    void UpdateLocalBestTime(GameConstants::Tracks track, GameConstants::CarTypes carType, std::int32_t timeStoredInServer);
    // The four entries of the backend copy.
    std::map<std::string, std::string> BackendCopy() const;

    // ---- Queries ----
    PlayerStatistics::TrackCarPlayedData& GetDetailsFor();
    PlayerStatistics::TrackCarPlayedData& GetDetailsFor(GameConstants::CarTypes car, GameConstants::Tracks track);
    int GetTimePlayedInMinutes() const { return Statistics.MinutesPlayed; }
    GameConstants::Tracks GetMostPlayedTrack() const;
    void DetermineMostUsedCar() { mostUsedCar_ = GetMostPlayedCarType(); }
    GameConstants::CarTypes GetMostPlayedCarType() const;
    GameConstants::CarTypes MostUsedCar() const { return mostUsedCar_; }
    int GetRacesComplete(bool getSoloGames, bool getAiGames, bool getMPGames, bool filteredByCar, GameConstants::CarTypes car,
                         bool filteredByTrack, GameConstants::Tracks track) const;
    // x second places, y third, z other, w wins; normalised to their total when asked.
    engine::Vector4 GetTotalRacePlacements(bool getSinglePlayerPlacements, bool getMultiplayerPlacements,
                                           bool normaliseTotalWins) const;

    std::string FilePath() const { return PlayerStatisticsFile(storage::DataFolder(), fileOps_).FilePath(); }
    int BatchingCounter() const { return _batchingCounter; }
    bool IsSaving() const { return _savingInProgressRoutine && _savingInProgressRoutine->IsRunning(); }

    // The clock of the minutes count: UTC on the real clock; on the virtual clock a fixed start
    // plus the virtual time, so headless runs count the same minutes every time.
    static Clock::time_point Now();

private:
    engine::Routine SaveRoutine();
    void AddMinutesPlayed();
    void WriteFile();
    void PushToBackend();
    PlayerStatistics::TrackCarPlayedData& FindOrAdd(GameConstants::Tracks track, GameConstants::CarTypes car);

    std::function<Clock::time_point()> clock_ = &PlayerStatisticsManager::Now;
    storage::FileOps fileOps_ = storage::FileOps::Posix();
    float _saveTimer = 0.0f;
    int _batchingCounter = DATA_SAVES_TO_WAIT_TILL_PUSH_TO_PLAYFAB;
    std::optional<engine::Coroutine> _savingInProgressRoutine;
    std::optional<Clock::time_point> _gameStartTime;
    GameConstants::CarTypes mostUsedCar_ = GameConstants::CarTypes::SuperLateModel;
    PlayerStatistics::TrackCarPlayedData unstored_;
};
