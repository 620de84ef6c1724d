#pragma once

#include "foundation/EnumReflection.h"

#include <cstdint>

// The named interface and effect sounds. Each member's name is also the name of its sound
// group in the audio-event library, so the names must stay exactly as they are.
ZORVEX_ENUM(SoundNames, std::int32_t, Aus = 0, click = 1, CLM_BMod_High06 = 2, close = 3,
    ConnectController = 4, crowd = 5, DisconnectController = 6, error = 7, KVD_01A = 8, high_06_01 = 9,
    hitcar = 10, hitwall = 11, leaderboardtabs = 12, MPleftroom = 13, multiplayerBell01 = 14,
    multiplayerBell02 = 15, newlaptime = 16, pointsupdate = 17, raceresults = 18, RockFashion = 19,
    select = 20, seriesname = 21, skidlong = 22, slider = 23, snap = 24, ss_high_04 = 25, startRace321 = 26,
    statsupdate = 27, success = 28, tabChange = 29, tearoff = 30, UptempoRock = 31, USA = 32,
    WildVocalRaceRock = 33, yellowPin = 34)
