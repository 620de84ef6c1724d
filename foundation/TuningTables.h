#pragma once

// Physics values that depend on the track and class being raced or on the player's assist level,
// looked up afresh on every read. Each property has two forms: with explicit keys, and without,
// reading the keys of the current race.

#include "foundation/GameConstants.h"

#include <functional>

namespace GameConstants {

// ---- Tyre friction balance by class family (the defaults for a track outside the table) ----

inline constexpr float DEFAULT_TIRE_FRICTION_BALANCE_WINGED = 0.467f;
inline constexpr float DEFAULT_TIRE_FRICTION_BALANCE_NON_WINGED = 0.492f;
inline constexpr float DEFAULT_TIRE_FRICTION_BALANCE_MIDGET = 0.481f;

// ---- Driving-assist ratios handed to the vehicle physics ----

inline constexpr float FullAssistSteerRatio = 0.3f;
inline constexpr float NormalAssistSteerRatio = 0.3f;
inline constexpr float LimitedAssistSteerRatio = 0.15f;
inline constexpr float NoAssistSteerRatio = 0.01f;

inline constexpr float FullAssistTractionRatio = 0.5f;
inline constexpr float NormalAssistTractionRatio = 0.4f;
inline constexpr float LimitedAssistTractionRatio = 0.4f;
inline constexpr float NoAssistTractionRatio = 0.4f;

inline constexpr float FullAssistAeroDrag = 0.75f;
inline constexpr float NormalAssistAeroDrag = 0.0f;
inline constexpr float LimitedAssistAeroDrag = 0.0f;
inline constexpr float NoAssistAeroDrag = 0.0f;

inline constexpr float FullSteeringLimit = 0.5f;
inline constexpr float NormalAssistSteeringLimit = 0.2f;
inline constexpr float LimitedAssistSteeringLimit = 0.2f;
inline constexpr float NoAssistSteeringLimit = 0.2f;

// ---- Where the keyless forms read their keys ----

struct SelectedRace {
    Tracks track;
    CarTypes car;
    // The race mode, which the lap counter's log lines name.
    RaceType mode = RaceType::SinglePlayer;
};

// ApplicationManager installs a query of its current track, class and race mode (the race
// commands one of their own); with none installed no track or class is selected (values
// outside both enumerations).
void SetSelectedRaceQuery(std::function<SelectedRace()> query);
SelectedRace CurrentSelectedRace();
// The preferences manager installs a query of the stored SteerAssist; with none installed the
// stored default, NormalAssist.
void SetSteerAssistQuery(std::function<SteeringAssistState()> query);

// ---- Lookups; a key outside a table logs a warning naming it and gives the stated fallback ----

// Shortest lap the lap counter accepts, in seconds; 5 outside the table.
float MIN_LAP_TIME();
float MIN_LAP_TIME(Tracks track, CarTypes car);

// Outer-wall friction for single-player (SP) and multiplayer (MULTI) races; 0.25 outside the table.
float Outside_FullTrackWall_Friction_SP();
float Outside_FullTrackWall_Friction_SP(Tracks track);
float Outside_CornerWall_Friction_SP();
float Outside_CornerWall_Friction_SP(Tracks track);
float Outside_FullTrackWall_Friction_MULTI();
float Outside_FullTrackWall_Friction_MULTI(Tracks track);
float Outside_CornerWall_Friction_MULTI();
float Outside_CornerWall_Friction_MULTI(Tracks track);

// The player's tyre friction balance; the class default on a track outside the table, 0.467 for
// a class outside the five. Every read is logged with its keys and value.
float TireFrictionBalance();
float TireFrictionBalance(CarTypes car, Tracks track);

// Assist ratios; an assist level outside the four gives full assist's steer ratio (0.3), no
// steering limit (0), traction control 0.4 and no aerodynamic drag.
float SteerAssistRatio();
float SteerAssistRatio(SteeringAssistState assist);
float TractionControlRatio();
float TractionControlRatio(SteeringAssistState assist);
float AeroDrag();
float AeroDrag(SteeringAssistState assist);
float SteerLimitRatio();
float SteerLimitRatio(SteeringAssistState assist);

} // namespace GameConstants
