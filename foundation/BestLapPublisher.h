#pragma once

// Where the race scene sends the player's fastest lap at the end of a race (the leaderboard
// manager of the online layer implements it). While no such component is active, a lap goes
// nowhere.

class BestLapPublisher {
public:
    virtual ~BestLapPublisher() = default;

    // A lap time in seconds for the current track and car class.
    virtual void PushLeaderboardTime(float time) = 0;

protected:
    BestLapPublisher() = default;
    BestLapPublisher(const BestLapPublisher&) = default;
    BestLapPublisher& operator=(const BestLapPublisher&) = default;
};
