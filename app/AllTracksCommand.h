#pragma once

// `zorvex race --all-tracks [--laps L] [--seed S] [--car C] [--difficulty D] [--tracks A,B,..]
// [--jobs N]`: one race of a full field (twenty computer cars and the demonstration car in the
// player's slot) on every track, each from a fresh engine so that a track's race is the same
// whichever tracks run before it; N races at a time, each in a process of its own (app/ParallelRaces.h). Standard output carries only what the seed decides; the machine's
// timings go to standard error. The verdict, and the exit code, fail when the field misbehaves
// (a car does not finish, a value reaching a vehicle is not finite, too many respawns, an order
// that disagrees with the total times, a track without a pass) or a track's laps miss the band.

#include "foundation/GameConstants.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct ComputerRaceRequest {
    GameConstants::Tracks track = GameConstants::Tracks::RichmondRaceway;
    GameConstants::CarTypes car = GameConstants::CarTypes::SuperLateModel;
    GameConstants::AIDifficulty difficulty = GameConstants::AIDifficulty::Easy;
    int cars = GameConstants::MAX_NUM_OF_AI_CARS + 1;
    int laps = 5;
    std::uint32_t seed = 1;
};

struct FinishedCar {
    std::string driver;
    std::string number;
    int laps = 0;
    bool finished = false;
    float totalTime = 0.0f;
    float fastestLap = 0.0f;
};

struct ComputerRaceReport {
    std::string track;
    bool loaded = false;
    std::vector<FinishedCar> order; // the standings at the end
    float minLapTime = 0.0f;        // the track's MIN_LAP_TIME for the class
    float fastestLap = 0.0f;        // of the field
    float slowestFastestLap = 0.0f; // the slowest car's best lap
    float meanLap = 0.0f;           // over every lap after the first, of every car
    float medianLap = 0.0f;         // of the same laps
    float p90Lap = 0.0f;            // of the same laps: nine in ten are no slower
    std::array<float, 3> bestLapQuartiles{}; // of the cars' best laps: lower quartile, median, upper
    int respawns = 0;               // cars put back on the racing line
    int refusedRespawns = 0;        // attempts refused because another car stood on the spot
    int stuckEvents = 0;            // cars that reversed out
    int positionChanges = 0;        // places gained after the start, sampled every second
    int standingsSwaps = 0;         // every change of the standings after the start
    int nonFiniteInputs = 0;        // physics steps in which a vehicle got a value that is not finite
    bool orderMatchesTimes = true;
    float simulatedSeconds = 0.0f;

    int Finished() const;
    // The field's laps land in the band the tracks and tables are tuned for: the fastest lap
    // at least 1.1 x MIN_LAP_TIME and the median lap at most 1.4 x (tools/trackgen keeps the
    // same band when it chooses the cornering offsets).
    bool LapsInBand() const;
    // The per-track block printed by the command (deterministic).
    std::string Text() const;
};

// Runs one race on a freshly reset engine and returns what happened.
ComputerRaceReport RunComputerRace(const ComputerRaceRequest& request);

struct SoakLimits {
    float respawnsPerCar = 1.0f; // average over the races, below this
};

// Whether the fields raced cleanly; the reason of the first failure otherwise.
std::string FieldProblem(const std::vector<ComputerRaceReport>& reports, const SoakLimits& limits = {});
// Whether the races pass every rule of the soak, the lap band included; the reason of the first
// failure otherwise (a field's failure before a band's).
std::string SoakProblem(const std::vector<ComputerRaceReport>& reports, const SoakLimits& limits = {});

// The final summary line.
std::string SummaryLine(const std::vector<ComputerRaceReport>& reports);

// Arguments after "race", "--all-tracks" removed. Returns the process exit code.
int RunAllTracksCommand(const std::vector<std::string>& arguments);

} // namespace app
