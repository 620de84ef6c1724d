/*
 * Turns the command's arguments into one race request per track, and the race reports into printed
 * text and an exit code. RunAllTracksCommand hands the requests to RunComputerRaces, whose
 * callback collects the reports in the order it is called. RunComputerRace holds the simulation:
 * it sets up global engine state, loads the track's scene, hooks counters to the cars' events,
 * steps frames until the field is done and reduces the logs to lap figures. FieldProblem,
 * SoakProblem and SummaryLine read finished reports without changing them, so a rule can change
 * without touching the simulation.
 */
#include "app/AllTracksCommand.h"
#include "app/AssetsFolder.h"
#include "app/CommandArguments.h"
#include "app/ParallelRaces.h"
#include "app/Stopping.h"

#include "app/ComputerRace.h"

#include "foundation/BalanceTables.h"
#include "foundation/DriverRoster.h"
#include "foundation/EnumReflection.h"
#include "foundation/TuningTables.h"
#include "platform/engine/Engine.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceScene.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace app {

namespace {

// Looks driverName up in the driver roster and shows the RealName found there; a name without a
// record is shown as it stands.
std::string DriverLabel(const TavroCarControllerAI& car)
{
    if (const auto driver = GameConstants::GetDriverData(std::string_view(car.driverName))) return driver->RealName;
    return car.driverName;
}

// One NaN or infinity among the four inputs is enough to mark the vehicle. The fixed-step check in
// RunComputerRace calls this for each car that has a controller.
bool Finite(const vehiclephysics::VehicleController& vehicle)
{
    return std::isfinite(vehicle.steerInput) && std::isfinite(vehicle.throttleInput) &&
           std::isfinite(vehicle.brakeInput) && std::isfinite(vehicle.handbrakeInput);
}

// A lap's length is the difference of two neighbouring entries, so n entries give n - 1 lap times,
// and the first lap, run from a standing start, yields none.
struct CarLog {
    std::vector<float> lapEnds; // race clock at each completed lap
};

} // namespace

// The finished flags come from each car's _endRace. FieldProblem compares this count with
// order.size() to find a field that did not all reach the end.
int ComputerRaceReport::Finished() const
{
    return static_cast<int>(std::count_if(order.begin(), order.end(), [](const FinishedCar& c) { return c.finished; }));
}

bool ComputerRaceReport::LapsInBand() const
{
    // Zero stands for a figure that was not measured, so a missing one fails the band instead of
    // being divided or compared. The median covers laps after the first, so a race of one lap has
    // none and cannot pass.
    if (minLapTime <= 0.0f || fastestLap <= 0.0f || medianLap <= 0.0f) return false;
    // Judged on the printed multiples, as the tools that read this report do.
    const auto printed = [this](float lap) { return std::round(lap / minLapTime * 1000.0f) / 1000.0f; };
    // With rounding to thousandths, 1.0996 counts as 1.100 and passes, while 1.0994 becomes 1.099
    // and fails; at the top 1.4004 still passes as 1.400. Both ends of the band are inside it.
    return printed(fastestLap) >= 1.1f && printed(medianLap) <= 1.4f;
}

std::string ComputerRaceReport::Text() const
{
    // When no scene came up, the fields below still hold their defaults, so the block ends after
    // this one line.
    if (!loaded) return fmt::format("track {0}: the scene did not load\n", track);
    std::string text = fmt::format("track {0}\n", track);
    int position = 0;
    for (const FinishedCar& car : order) {
        const std::string total = car.finished ? fmt::format("{:.3f}", car.totalTime) : std::string("DNF");
        text += fmt::format("  {0:<3} {1:<28} {2:>4} {3:2} laps {4:>10} fastest {5:.3f}\n", ++position, car.driver,
                            car.number, car.laps, total, car.fastestLap);
    }
    // Without a MIN_LAP_TIME the multiples print as 0.000, and the quartile line further down is
    // left out because it divides without a guard of its own.
    const float ratio = minLapTime > 0.0f ? fastestLap / minLapTime : 0.0f;
    const auto times = [this](float lap) { return minLapTime > 0.0f ? lap / minLapTime : 0.0f; };
    text += fmt::format("  fastest lap {0:.3f} s = {1:.3f} x MIN_LAP_TIME {2:.3f} s; best laps {3:.3f} - {4:.3f} x, "
                        "mean lap {5:.3f} x, median lap {6:.3f} x, p90 lap {7:.3f} x; in the 1.1 - 1.4 x band: {8}\n",
                        fastestLap, ratio, minLapTime, ratio, times(slowestFastestLap), times(meanLap),
                        times(medianLap), times(p90Lap), LapsInBand() ? "yes" : "no");
    if (minLapTime > 0.0f) {
        text += fmt::format("  best-lap quartiles {0:.3f} {1:.3f} {2:.3f} s = {3:.3f} {4:.3f} {5:.3f} x\n",
                            bestLapQuartiles[0], bestLapQuartiles[1], bestLapQuartiles[2],
                            bestLapQuartiles[0] / minLapTime, bestLapQuartiles[1] / minLapTime,
                            bestLapQuartiles[2] / minLapTime);
    }
    text += fmt::format("  finished {0}/{1}, respawns {2} (refused spots {3}), stuck events {4}, position changes {5}, "
                        "standings swaps {6}, non-finite inputs {7}, order matches total times: {8}\n",
                        Finished(), order.size(), respawns, refusedRespawns, stuckEvents, positionChanges,
                        standingsSwaps, nonFiniteInputs, orderMatchesTimes ? "yes" : "no");
    return text;
}

// Works in four stages: set-up, event hooks, the frame loop and the reduction of the logs. The
// hooks hold references to locals such as report, started and logs, so no frame may run them once
// this function has returned. The engine is reset on both ways out.
ComputerRaceReport RunComputerRace(const ComputerRaceRequest& request)
{
    // The reset stands before the clock, frame rate and seeds, because those are meant for the
    // engine this race runs on.
    engine::Engine::Reset();
    engine::Engine::UseVirtualClock();
    engine::Application::SetHeadless(true);
    engine::Application::SetTargetFrameRate(60);
    // Both generators are seeded before the scene loads, so numbers drawn during loading depend on
    // the request's seed too.
    engine::Random::Shared().Seed(request.seed);
    engine::Random::InitState(request.seed);
    // Captures copies of the track and car, so the stored query does not depend on the request
    // staying alive.
    GameConstants::SetSelectedRaceQuery([track = request.track, car = request.car] {
        return GameConstants::SelectedRace{track, car};
    });
    // The flag is static and could still be open from an earlier race in the same process, so it
    // is closed before the scene loads.
    TavroStatistics::canRace = false;

    RegisterRaceScenes(AssetsFolder());
    engine::GameObject& holder = engine::GameObject::Create("TavroLevelLoadVariables");
    auto& settings = holder.AddComponent<TavroLevelLoadVariables>();
    // The settings are made before the scene that needs them, so their object has to survive the
    // scene change.
    engine::DontDestroyOnLoad(holder);
    // The demonstration car takes one place of the field, so 21 cars ask for 20 opponents. The max
    // keeps a request for 0 cars from asking for -1.
    ConfigureComputerRace(settings, {request.track, request.car, request.difficulty, std::max(0, request.cars - 1),
                                     request.laps, TavroLevelLoadVariables::RaceStartType::Standing});

    ComputerRaceReport report;
    // The enum name serves both as the report's label and as the scene to load, so a track's enum
    // name and its scene name must agree.
    report.track = zorvex::EnumName(request.track);
    report.minLapTime = GameConstants::MIN_LAP_TIME(request.track, request.car);
    engine::SceneManager::LoadScene(report.track);
    // A missing standings object is how a failed load shows. The report goes back with loaded
    // still false, which FieldProblem turns into a failure.
    TavroStatistics* standings = TavroStatistics::instance();
    if (!standings) {
        engine::Engine::Reset();
        return report;
    }
    report.loaded = true;

    bool started = false;
    standings->onRaceStart.Add([&started] { started = true; });
    // Counts moves towards the front, such as 6 to 5, and not the matching loss from 5 to 6.
    // Changes before the start signal are ignored.
    standings->onRacePositionChanged.Add([&](int before, int after) {
        if (started && after < before) ++report.standingsSwaps;
    });
    std::map<const TavroCarControllerAI*, CarLog> logs;
    std::vector<std::pair<TavroCarControllerAI*, vehiclephysics::VehicleController*>> cars;
    for (const engine::Ref<TavroCarControllerAI>& ref : standings->OpponentsVar) {
        TavroCarControllerAI* car = ref.get();
        // GetComponent may find no controller, so the second pointer of a pair is tested before it
        // is used.
        cars.emplace_back(car, car->GetComponent<vehiclephysics::VehicleController>());
        car->onLapCompleted.Add([car, &logs] { logs[car].lapEnds.push_back(engine::Time::time()); });
        // A refused attempt leaves the flip timer just short of the respawn time, a done one at 0.
        car->onRespawn.Add([car, &report] { ++(car->resetTimer == 0.0f ? report.respawns : report.refusedRespawns); });
        car->onUnstuck.Add([&report] { ++report.stuckEvents; });
    }
    if (PlayerAPI* demo = PlayerAPI::Instance()) {
        // No human's finish may end the race for the field: the demonstration car's finish
        // closes the start gate, so open it again.
        demo->CarControllerAiInstance->onRaceEnd.Add([] { TavroStatistics::canRace = true; });
    }
    // One vehicle with a bad value in one step adds one, so two such vehicles in the same step add
    // two.
    const engine::SystemHandle inputCheck = engine::Engine::AddSystem(
        engine::FramePhase::FixedStep,
        [&] {
            for (const auto& [car, vehicle] : cars) {
                if (vehicle && !Finite(*vehicle)) ++report.nonFiniteInputs;
            }
        },
        -1000);

    // The cap on simulated time keeps a car that cannot finish from holding up the run. Five laps
    // with a MIN_LAP_TIME of 20 s allow 10 + 5 * 3 * 20 + 30 = 340 s.
    const float timeLimit = 10.0f + static_cast<float>(request.laps) * 3.0f * report.minLapTime + 30.0f;
    // An empty field counts as not finished; otherwise a scene without cars would end the loop at
    // once and look like a completed race.
    const auto everyoneFinished = [standings] {
        for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
            if (car && !car->_endRace) return false;
        }
        return !standings->OpponentsVar.empty();
    };
    // Places gained between samples a second apart: two cars side by side trade places in the
    // standings many times a second, which is no pass.
    std::map<const TavroCarControllerAI*, int> sampledPlace;
    float nextSample = 0.0f;
    // The settings are copied after the first frame, because the scene's start would overwrite an
    // earlier copy, and just once.
    bool demoSettled = false;
    while (!everyoneFinished() && engine::Time::time() < timeLimit && !StopExitCode()) {
        engine::Engine::RunFrame();
        if (!demoSettled) {
            // The demonstration car gets the human player's assists when its scene starts; in a
            // field of computer drivers it drives with the computer cars' vehicle settings.
            demoSettled = true;
            PlayerAPI* demo = PlayerAPI::Instance();
            vehiclephysics::VehicleController* own = demo ? demo->VechicleControllerInstance.get() : nullptr;
            // Takes the first vehicle that is not the demonstration car's own as the model. With
            // no such vehicle, or no demonstration car, nothing is copied.
            const auto other = std::find_if(cars.begin(), cars.end(), [own](const auto& car) {
                return car.second && car.second != own;
            });
            if (own && other != cars.end()) {
                own->aeroDrag = other->second->aeroDrag;
                own->steeringLimit = other->second->steeringLimit;
                own->steeringAssist = other->second->steeringAssist;
                own->tractionControl = other->second->tractionControl;
                own->tireFrictionBalance = other->second->tireFrictionBalance;
            }
        }
        // nextSample begins at 0, so the first sample falls in the first frame that sees the
        // start, and later ones at least a second apart.
        if (!started || engine::Time::time() < nextSample) continue;
        nextSample = engine::Time::time() + 1.0f;
        for (const auto& [car, vehicle] : cars) {
            // A car seen for the first time gets place 0 from the map, which the next line takes
            // as no earlier sample. Going from 8th to 5th between samples adds 3; losing places
            // adds nothing, nor does a move by a car that has finished.
            int& place = sampledPlace[car];
            if (place > 0 && car->racePosition < place && !car->_endRace) report.positionChanges += place - car->racePosition;
            place = car->racePosition;
        }
    }
    report.simulatedSeconds = engine::Time::time();

    // The list is read below as the finishing order, so the standings are brought up to date
    // first.
    TavroStatistics::ForceStandingsUpdate();
    float previousTotal = 0.0f;
    bool anyUnfinishedAhead = false;
    float lapSum = 0.0f;
    int lapCount = 0;
    std::vector<float> laps; // every lap after the first
    for (const engine::Ref<TavroCarControllerAI>& ref : standings->OpponentsVar) {
        const TavroCarControllerAI& car = *ref;
        FinishedCar entry;
        entry.driver = DriverLabel(car);
        entry.number = car.carNumber;
        // A car that never completed a lap has no log yet; the lookup creates an empty one, and it
        // is reported with 0 laps.
        const CarLog& log = logs[&car];
        entry.laps = static_cast<int>(log.lapEnds.size());
        entry.finished = car._endRace;
        entry.totalTime = car._totalTime;
        entry.fastestLap = car.fastestLapTime;
        if (entry.finished) {
            // A finisher listed behind an unfinished car, or with a total more than a millisecond
            // below the finisher before it, breaks the order. After 100.000 s a total of 99.9995 s
            // is accepted as rounding, 99.990 s is not.
            if (anyUnfinishedAhead || entry.totalTime + 1e-3f < previousTotal) report.orderMatchesTimes = false;
            previousTotal = entry.totalTime;
        } else {
            anyUnfinishedAhead = true;
        }
        // A fastest lap of 0 means none was recorded. Letting it into the minimum would make 0 the
        // best lap of the field.
        if (entry.fastestLap > 0.0f) {
            report.fastestLap = report.fastestLap > 0.0f ? std::min(report.fastestLap, entry.fastestLap) : entry.fastestLap;
            report.slowestFastestLap = std::max(report.slowestFastestLap, entry.fastestLap);
        }
        if (log.lapEnds.size() >= 2) {
            // The sum of the laps after the first is simply last end minus first end: ends at 25,
            // 45 and 66 s give 41 s over 2 laps, and the loop below stores the laps 20 and 21.
            lapSum += log.lapEnds.back() - log.lapEnds.front();
            lapCount += static_cast<int>(log.lapEnds.size()) - 1;
            for (std::size_t i = 1; i < log.lapEnds.size(); ++i) laps.push_back(log.lapEnds[i] - log.lapEnds[i - 1]);
        }
        report.order.push_back(std::move(entry));
    }
    report.meanLap = lapCount > 0 ? lapSum / static_cast<float>(lapCount) : 0.0f;
    std::sort(laps.begin(), laps.end());
    // Picks the nearest stored value without interpolating, and needs sorted input. With 21
    // values, 0.25 gives index 5 and 0.5 index 10; with 84 laps, 0.9 gives 74.7 and so index 75.
    const auto quantile = [](const std::vector<float>& sorted, float q) {
        return sorted.empty() ? 0.0f
                              : sorted[static_cast<std::size_t>(std::lround(q * static_cast<float>(sorted.size() - 1)))];
    };
    report.medianLap = quantile(laps, 0.5f);
    report.p90Lap = quantile(laps, 0.9f);
    std::vector<float> best;
    for (const FinishedCar& car : report.order) {
        if (car.fastestLap > 0.0f) best.push_back(car.fastestLap);
    }
    std::sort(best.begin(), best.end());
    // If no car recorded a lap, the quartiles keep their zeros.
    if (!best.empty()) report.bestLapQuartiles = {quantile(best, 0.25f), quantile(best, 0.5f), quantile(best, 0.75f)};
    // The cars and standings are used through pointers into the scene, so what the report needs is
    // copied out before this reset.
    engine::Engine::Reset();
    return report;
}

// Checks the tracks in the order given and returns at the first broken rule, so the text names one
// problem even when there are several. An empty result means the field passed.
std::string FieldProblem(const std::vector<ComputerRaceReport>& reports, const SoakLimits& limits)
{
    if (reports.empty()) return "no track raced";
    int cars = 0;
    int respawns = 0;
    for (const ComputerRaceReport& report : reports) {
        if (!report.loaded) return report.track + " did not load";
        if (report.Finished() != static_cast<int>(report.order.size()))
            return fmt::format("{0}: {1} of {2} cars finished", report.track, report.Finished(), report.order.size());
        if (report.nonFiniteInputs > 0)
            return fmt::format("{0}: {1} steps with a value that is not finite", report.track, report.nonFiniteInputs);
        if (!report.orderMatchesTimes) return report.track + ": the finishing order disagrees with the total times";
        // A race in which no car gained a place between samples counts as a failure, because a
        // field that merely drives in line tests no passing.
        if (report.positionChanges == 0) return report.track + ": no car gained a place";
        cars += static_cast<int>(report.order.size());
        respawns += report.respawns;
    }
    // The respawn limit is an average over the whole run, so one bad track can be balanced by
    // others. At the default 1.0, three tracks of 21 cars pass with 62 respawns and fail with 63.
    // Refused attempts are not counted.
    if (cars > 0 && static_cast<float>(respawns) >= limits.respawnsPerCar * static_cast<float>(cars))
        return fmt::format("{0} respawns for {1} cars", respawns, cars);
    return {};
}

std::string SoakProblem(const std::vector<ComputerRaceReport>& reports, const SoakLimits& limits)
{
    // The field rules are tried on all tracks before any lap band, so a car that did not finish is
    // reported ahead of slow laps on an earlier track.
    if (std::string problem = FieldProblem(reports, limits); !problem.empty()) return problem;
    for (const ComputerRaceReport& report : reports) {
        if (!report.LapsInBand()) {
            // Handled apart because the message below divides by minLapTime.
            if (report.minLapTime <= 0.0f) return report.track + ": no minimum lap time to judge the laps by";
            return fmt::format("{0}: fastest lap {1:.3f} x, median lap {2:.3f} x MIN_LAP_TIME, outside 1.1 - 1.4 x",
                               report.track, report.fastestLap / report.minLapTime, report.medianLap / report.minLapTime);
        }
    }
    return {};
}

std::string SummaryLine(const std::vector<ComputerRaceReport>& reports)
{
    int cars = 0, finished = 0, respawns = 0, stuck = 0, changes = 0, tracksWithChanges = 0, nonFinite = 0, mismatches = 0;
    // Lowest and highest over the tracks, as multiples of each track's MIN_LAP_TIME.
    struct Span {
        // Zero marks a span with nothing in it yet, which works because Add skips laps and
        // minimums that are not positive. Ratios 1.15, 1.12 and 1.20 leave 1.12 as lowest and 1.20
        // as highest.
        float lowest = 0.0f, highest = 0.0f;
        void Add(float lap, float minLapTime)
        {
            if (minLapTime <= 0.0f || lap <= 0.0f) return;
            const float ratio = lap / minLapTime;
            lowest = lowest == 0.0f ? ratio : std::min(lowest, ratio);
            highest = std::max(highest, ratio);
        }
    };
    Span mean, median, p90, fastest;
    int inBand = 0;
    for (const ComputerRaceReport& report : reports) {
        cars += static_cast<int>(report.order.size());
        finished += report.Finished();
        respawns += report.respawns;
        stuck += report.stuckEvents;
        changes += report.positionChanges;
        tracksWithChanges += report.positionChanges > 0 ? 1 : 0;
        nonFinite += report.nonFiniteInputs;
        mismatches += report.orderMatchesTimes ? 0 : 1;
        mean.Add(report.meanLap, report.minLapTime);
        median.Add(report.medianLap, report.minLapTime);
        p90.Add(report.p90Lap, report.minLapTime);
        fastest.Add(report.fastestLap, report.minLapTime);
        inBand += report.LapsInBand() ? 1 : 0;
    }
    // Both verdicts use the default limits. They are kept apart so the line can show a clean field
    // whose laps alone missed the band.
    const std::string problem = SoakProblem(reports);
    const bool cleanField = FieldProblem(reports).empty();
    // The placeholders are numbered and not all in order: 18 is the verdict, printed last, 19 the
    // tracks in the band and 20 the clean-field answer. A new argument in the middle shifts the
    // numbers after it.
    return fmt::format("summary: {0} tracks, {1}/{2} cars finished, respawns {3} ({4:.3f} per car), stuck events {5}, "
                       "position changes {6} (on {7} tracks), non-finite inputs {8}, order mismatches {9}, "
                       "mean laps {10:.3f} - {11:.3f} x MIN_LAP_TIME, median laps {12:.3f} - {13:.3f} x, "
                       "p90 laps {14:.3f} - {15:.3f} x, fastest laps {16:.3f} - {17:.3f} x, "
                       "laps in 1.1 - 1.4 x on {19}/{0} tracks, clean field: {20}: {18}\n",
                       reports.size(), finished, cars, respawns, cars > 0 ? static_cast<float>(respawns) / cars : 0.0f,
                       stuck, changes, tracksWithChanges, nonFinite, mismatches, mean.lowest, mean.highest,
                       median.lowest, median.highest, p90.lowest, p90.highest, fastest.lowest, fastest.highest,
                       problem.empty() ? std::string("PASS") : "FAIL (" + problem + ")", inBand,
                       cleanField ? "yes" : "no");
}

int RunAllTracksCommand(const std::vector<std::string>& arguments)
{
    ComputerRaceRequest base;
    int jobs = DefaultRaceJobs();
    std::vector<GameConstants::Tracks> tracks;
    // All tracks of the enum are the default; --tracks replaces this list.
    for (const auto& member : zorvex::EnumMembers<GameConstants::Tracks>()) tracks.push_back(member.value);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Every option here takes a value, so a last argument standing alone is an error, whatever
        // its name. Wrong usage returns 2, which keeps it apart from a failed verdict's 1.
        if (i + 1 >= arguments.size()) {
            std::fprintf(stderr, "zorvex race --all-tracks: %s needs a value\n", name.c_str());
            return 2;
        }
        const std::string& value = arguments[++i];
        std::string error;
        if (name == "--laps") {
            const auto n = ParseWhole(value);
            if (!n || *n < 1 || *n > 1000) error = "--laps needs a whole number from 1 to 1000";
            else base.laps = static_cast<int>(*n);
        } else if (name == "--seed") {
            const auto n = ParseWhole(value);
            // The range is checked on the wider number before the cast, so a seed too large for 32
            // bits is refused and does not wrap round.
            if (!n || *n < 0 || *n > 0xffffffffLL) error = "--seed needs a whole number from 0 to 4294967295";
            else base.seed = static_cast<std::uint32_t>(*n);
        } else if (name == "--car") {
            const auto car = zorvex::EnumFromName<GameConstants::CarTypes>(value);
            if (!car) error = "unknown car class '" + value + "'";
            else base.car = *car;
        } else if (name == "--difficulty") {
            const auto level = zorvex::EnumFromName<GameConstants::AIDifficulty>(value);
            if (!level) error = "unknown difficulty '" + value + "'";
            else base.difficulty = *level;
        } else if (name == "--jobs") {
            const auto n = ParseWhole(value);
            if (!n || *n < 1 || *n > 256) error = "--jobs needs a whole number from 1 to 256";
            else jobs = static_cast<int>(*n);
        } else if (name == "--tracks") {
            // Clearing first means that a second --tracks replaces the first. Tracks race in the
            // order written, and one named twice races twice.
            tracks.clear();
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                const auto track = zorvex::EnumFromName<GameConstants::Tracks>(item);
                if (!track) {
                    error = "unknown track '" + item + "'";
                    break;
                }
                tracks.push_back(*track);
            }
        } else {
            error = "unknown argument '" + name + "'";
        }
        if (!error.empty()) {
            std::fprintf(stderr, "zorvex race --all-tracks: %s\n", error.c_str());
            return 2;
        }
    }
    // A --tracks value without any item passes the loop without an error and is caught here.
    if (tracks.empty()) {
        std::fprintf(stderr, "zorvex race --all-tracks: --tracks needs at least one track\n");
        return 2;
    }

    engine::Log::SetEchoToStderr(true);
    std::printf("all tracks: %zu tracks, %s, %s drivers, %d cars, %d laps, seed %u\n", tracks.size(),
                std::string(zorvex::EnumName(base.car)).c_str(), std::string(zorvex::EnumName(base.difficulty)).c_str(),
                base.cars, base.laps, base.seed);
    // Flushed so the heading is out before the races begin.
    std::fflush(stdout);
    std::vector<ComputerRaceRequest> requests;
    // The requests differ in the track alone; the seed, car, difficulty and laps are shared.
    for (const GameConstants::Tracks track : tracks) {
        ComputerRaceRequest request = base;
        request.track = track;
        requests.push_back(request);
    }
    // Each track's block as soon as it and every track before it have raced.
    std::vector<ComputerRaceReport> reports;
    const auto show = [&reports](const ComputerRaceReport& report, double wall) {
        reports.push_back(report);
        std::fputs(report.Text().c_str(), stdout);
        // Flushing here keeps a track's block ahead of its timing line when both streams go to one
        // terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: simulated %.1f s in %.2f s (%.1f x real time)\n", report.track.c_str(),
                     report.simulatedSeconds, wall, wall > 0.0 ? report.simulatedSeconds / wall : 0.0);
    };
    const int stopped = RunComputerRaces(requests, jobs, show);
    // A stopped run prints no summary, since a verdict on part of the tracks would mislead, and
    // passes the stop code on as its exit code.
    if (stopped != 0) {
        engine::Engine::Shutdown();
        std::fprintf(stderr, "zorvex race --all-tracks: stopped after %zu of %zu tracks\n", reports.size(), requests.size());
        return stopped;
    }
    std::fputs(SummaryLine(reports).c_str(), stdout);
    std::fflush(stdout);
    engine::Engine::Shutdown();
    return SoakProblem(reports).empty() ? 0 : 1;
}

} // namespace app
