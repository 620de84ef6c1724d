#pragma once

// One participant of a multiplayer race as the results screen keeps it; -1 marks a missing time.

#include "foundation/EnumReflection.h"

#include <cstdint>
#include <string_view>

namespace MPEndOfRacePlayerStatusEnums {
ZORVEX_ENUM(MultiplayerPlayerStatus, std::int32_t, InRace = 0, Finished = 1, DidNotFinish = 2, FinishedButLeft = 3)
ZORVEX_ENUM(MPVoteRestartStatus, std::int32_t, DidNotVote = 0, VotedNo = 1, VotedYes = 2)
} // namespace MPEndOfRacePlayerStatusEnums

class MPEndOfRacePlayerStatus {
public:
    using MultiplayerPlayerStatus = MPEndOfRacePlayerStatusEnums::MultiplayerPlayerStatus;
    using MPVoteRestartStatus = MPEndOfRacePlayerStatusEnums::MPVoteRestartStatus;

    float TotalRaceTime = -1.0f;
    float FastestLapTime = -1.0f;
    MultiplayerPlayerStatus CurrentPlayerStatus = MultiplayerPlayerStatus::InRace;
    MPVoteRestartStatus CurrentPlayerVoteStatus = MPVoteRestartStatus::DidNotVote;
    int PlayerRankXP = 0;

    // The localisation term each member shows.
    static std::string_view Description(MultiplayerPlayerStatus status);
    static std::string_view Description(MPVoteRestartStatus vote);
};
