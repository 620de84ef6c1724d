#pragma once

// One multiplayer room as the game sees it: its id on the service and the race its properties
// describe.

#include "foundation/GameConstants.h"

#include <cstdint>
#include <string>

class KVDRaceRoom {
public:
    enum class State { None = 0, WaitingRoom = 1, Ingame = 2 };

    // "{track},{car class},{server number}", the room's name on the service.
    std::string ID;
    std::string Name;
    GameConstants::Tracks Track = GameConstants::Tracks::CushinPushin;
    GameConstants::CarTypes Car = GameConstants::CarTypes::SuperLateModel;
    GameConstants::DayNight Time = GameConstants::DayNight::Day;
    // No room property carries it; it stays SingleRace.
    GameConstants::MultplayerMode EventType = GameConstants::MultplayerMode::SingleRace;
    std::int32_t Laps = 0;
    // Empty for a public room. In the lobby a private room holds only the private marker; the
    // host keeps its own copy of the real one (the relay checks joiners).
    std::string Password;
    std::int32_t PlayersInRoom = 0;
    std::uint8_t MaxPlayersInRoom = 0;
    State Status = State::None;

    bool IsPrivate() const { return !Password.empty(); }
    // The id's third field as a decimal number, parsed on the first read; 0 when it is none.
    std::int32_t ServerID() const;

private:
    mutable std::int32_t _serverId = -1;
};
