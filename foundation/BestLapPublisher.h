#pragma once

#include <functional>

// Where the race scene sends the player's fastest lap at the end of a race (the leaderboard
// manager of the online layer implements it). While no such component is active, a lap goes
// nowhere.

class BestLapPublisher {
public:
    virtual ~BestLapPublisher() = default;

    // A lap time in seconds for the current track and car class; onResult, when given, hears
    // whether the leaderboard took it (false at once when it cannot be sent).
    virtual void PushLeaderboardTime(float time, std::function<void(bool pushed)> onResult) = 0;
    void PushLeaderboardTime(float time) { PushLeaderboardTime(time, {}); }

protected:
    BestLapPublisher() = default;
    BestLapPublisher(const BestLapPublisher&) = default;
    BestLapPublisher& operator=(const BestLapPublisher&) = default;
};
