/*
 * Maps a participant's race status and restart vote to localisation keys, which the caller still
 * has to translate.
 */
#include "racescene/MPEndOfRacePlayerStatus.h"

std::string_view MPEndOfRacePlayerStatus::Description(MultiplayerPlayerStatus status)
{
    switch (status) {
    case MultiplayerPlayerStatus::InRace: return "MultiplayerInRaceStatusKey";
    case MultiplayerPlayerStatus::Finished: return "MultiplayerFinishedStatusKey";
    case MultiplayerPlayerStatus::DidNotFinish: return "MultiplayerDidNotFinishStatusKey";
    case MultiplayerPlayerStatus::FinishedButLeft: return "MultiplayerFinishedButLeftStatusKey";
    }
    // Reached only by a number outside the enum. The switch has no default, so compilers can warn
    // when a new status lacks a key.
    return {};
}

std::string_view MPEndOfRacePlayerStatus::Description(MPVoteRestartStatus vote)
{
    switch (vote) {
    case MPVoteRestartStatus::DidNotVote: return "MultiplayerDidNotVoteKey";
    case MPVoteRestartStatus::VotedNo: return "MultiplayerVotedNoKey";
    case MPVoteRestartStatus::VotedYes: return "MultiplayerVotedYesKey";
    }
    return {};
}
