#pragma once

// The game's interface to the backend's statistics and leaderboards: a best lap per track and
// car class, and the multiplayer rank points. Pushes a lap after a race and reads the player's
// entry back; pushes rank changes (retried every 5 s while one is pending, counted once however
// often it is sent); reads boards from the top or around the player.

#include "foundation/BestLapPublisher.h"
#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class OnlineServices;

class LeaderboardManager : public KVDSingleton<LeaderboardManager>, public BestLapPublisher {
public:
    static constexpr int RESULTS_TO_RETURN = 100;
    static constexpr float CONVERTION_VALUE = 10000000.0f;
    static constexpr float TIME_TAKEN_TO_UPDATE_LOCAL_BEST_TIMES = 0.5f;
    static constexpr std::string_view LEADERBOARD_STATISTIC_NAME_FORMAT = "{0}_{1}_BestLapTime";
    static constexpr std::string_view RANK_STATISTIC = "MPRankLeaderboard2";
    static constexpr float RANK_RETRY_SECONDS = 5.0f;
    // The rank changes the game makes: a quit penalty of -1 up to the points of a won race.
    static constexpr int MIN_RANK_DELTA = -1;
    static constexpr int MAX_RANK_DELTA = 3;

    struct LeaderboardBestLapTimeData {
        std::string PlayerName;
        int Position = 0;
        float BestLapTime = 0.0f;
        std::string ToString() const;
    };
    struct LeaderboardPlayerRankData {
        std::string PlayerName;
        int Position = 0;
        int PlayerRank = 0;
        std::string ToString() const;
    };
    // A board row as the backend gives it.
    struct BoardRow {
        std::string displayName;
        int position = 0;
        std::int64_t value = 0;
    };

    // The results screen's personal best (EndOfRaceUI.RefreshPersonalBestTime).
    std::function<void(float)> refreshPersonalBestTime;

    void SetServices(OnlineServices& services) { services_ = &services; }

    using BestLapPublisher::PushLeaderboardTime;
    void PushLeaderboardTime(float time, std::function<void(bool pushed)> onResult) override;
    void AddLeaderboardRankXP(int xpDelta);
    void GetLeaderboardsData(GameConstants::CarTypes carType, GameConstants::Tracks track,
                             std::function<void(const std::vector<LeaderboardBestLapTimeData>&)> callback, bool targetAtPlayer,
                             int resultsToReturn);
    void GetRankLeaderboardData(std::function<void(const std::vector<LeaderboardPlayerRankData>&)> callback, bool targetAtPlayer,
                                int resultsToReturn);

    static std::string GetLeaderboardName(GameConstants::CarTypes carType, GameConstants::Tracks track);
    static std::int32_t ConvertTimeToInt(float time);
    static float ConvertTimeToFloat(std::int32_t time);
    static std::vector<LeaderboardBestLapTimeData> GetFormattedLeaderboardData(const std::vector<BoardRow>& rows);
    static std::vector<LeaderboardPlayerRankData> GetFormattedPlayerRankData(const std::vector<BoardRow>& rows);

    bool IsSendingMPRankValue() const { return _isSendingMPRankValue; }
    int LastMPRankDelta() const { return _lastMPRankDelta; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void PushRank();
    engine::Routine ReadBackBestTime(GameConstants::CarTypes car, GameConstants::Tracks track, std::string name, std::int32_t value);
    void ReadBoard(const std::string& statistic, bool targetAtPlayer, int resultsToReturn,
                   std::function<void(std::optional<std::vector<BoardRow>>)> onRows);

    OnlineServices* services_ = nullptr;
    int _lastMPRankDelta = 0;
    bool _isSendingMPRankValue = false;
    std::optional<engine::Coroutine> _updateLocalBestTimeCoroutine;
    float _elapsedTimeWaitingForMPRankCallback = 0.0f;
    // The pending change's request id, and whether it is already counted in MultiPlayerXp.
    std::string rankRequestId_;
    bool rankCountedLocally_ = false;
};
