/*
 * Runs one race of computer drivers without a window and prints it as text, or hands the arguments
 * on when --all-tracks is among them. The arguments become a RaceRequest, from which the engine is
 * set up and seeded and a configuration object is filled before the track scene loads. Callbacks
 * on the loaded race print the countdown, the start and the laps while the loop runs frames on the
 * virtual clock. It ends when all cars have finished, at a time limit or on a stop, and a table of
 * the standings follows unless it was stopped.
 */
#include "app/RaceCommand.h"
#include "app/AssetsFolder.h"

#include "app/AllTracksCommand.h"
#include "app/CommandArguments.h"
#include "app/ComputerRace.h"
#include "app/Stopping.h"

#include "foundation/BalanceTables.h"
#include "foundation/DriverRoster.h"
#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "foundation/TuningTables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Workers.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceScene.h"
#include "vehicle/PackageCar.h"

#include <fmt/format.h>

#include <chrono>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace app {

namespace {

// What a run gets for the arguments left out. The track is the exception: ParseRequest refuses a
// request without --track, so its initial value does not reach a race.
struct RaceRequest {
    GameConstants::Tracks track = GameConstants::Tracks::RichmondRaceway;
    GameConstants::CarTypes car = GameConstants::CarTypes::SuperLateModel;
    int ai = 19;
    int laps = 5;
    std::uint32_t seed = 1;
    TavroLevelLoadVariables::RaceStartType start = TavroLevelLoadVariables::RaceStartType::Standing;
    bool packageCars = false;
    // One: on the shared machine more threads made a race slower (the per-step work handed out
    // is small against waking the threads); --threads N asks for them.
    int threads = 1;
};

// Returns the error message, empty when the request is usable.
std::string ParseRequest(const std::vector<std::string>& arguments, RaceRequest& request)
{
    bool haveTrack = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Names and values come in pairs, and this test comes before the name is looked at, so a
        // lone last word is told that it needs a value even when it is unknown.
        if (i + 1 >= arguments.size()) return name + " needs a value";
        // Steps over the value, so the loop's own step lands on the next name. An argument given
        // twice keeps its last value.
        const std::string& value = arguments[++i];
        if (name == "--track") {
            const auto track = zorvex::EnumFromName<GameConstants::Tracks>(value);
            if (!track) return "unknown track '" + value + "' (tracks: " + MemberList<GameConstants::Tracks>() + ")";
            request.track = *track;
            haveTrack = true;
        } else if (name == "--car") {
            const auto car = zorvex::EnumFromName<GameConstants::CarTypes>(value);
            if (!car) return "unknown car class '" + value + "' (classes: " + MemberList<GameConstants::CarTypes>() + ")";
            request.car = *car;
        } else if (name == "--ai") {
            const auto n = ParseWhole(value);
            // The range is tested on the parsed number, before the cast, so a large value is
            // refused instead of being cut down to a small one. The other numeric arguments do the
            // same.
            if (!n || *n < 0 || *n > GameConstants::MAX_NUM_OF_AI_CARS) {
                return fmt::format("--ai needs a whole number from 0 to {0} (a race holds {0} computer cars and the "
                                   "player), not '{1}'",
                                   GameConstants::MAX_NUM_OF_AI_CARS, value);
            }
            request.ai = static_cast<int>(*n);
        } else if (name == "--laps") {
            const auto n = ParseWhole(value);
            if (!n || *n < 1 || *n > 1000) return "--laps needs a whole number from 1 to 1000, not '" + value + "'";
            request.laps = static_cast<int>(*n);
        } else if (name == "--seed") {
            const auto n = ParseWhole(value);
            // 4294967295 is the largest value a 32-bit seed holds, so the cast below loses
            // nothing.
            if (!n || *n < 0 || *n > 0xffffffffLL) return "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
            request.seed = static_cast<std::uint32_t>(*n);
        } else if (name == "--vehicle") {
            if (value != "game" && value != "package") return "--vehicle is game or package, not '" + value + "'";
            request.packageCars = value == "package";
        } else if (name == "--threads") {
            const auto n = ParseWhole(value);
            if (!n || *n < 1 || *n > 64) return "--threads needs a whole number from 1 to 64, not '" + value + "'";
            request.threads = static_cast<int>(*n);
        } else if (name == "--start") {
            if (value == "standing") {
                request.start = TavroLevelLoadVariables::RaceStartType::Standing;
            } else if (value == "rolling") {
                request.start = TavroLevelLoadVariables::RaceStartType::Rolling;
            } else {
                return "--start is standing or rolling, not '" + value + "'";
            }
        } else {
            return "unknown race argument '" + name + "'";
        }
    }
    // Asked only at the end, because --track may stand anywhere among the arguments.
    return haveTrack ? std::string() : std::string("race needs --track");
}

// Falls back to the car's own driver name when the roster has no entry for it.
std::string DriverLabel(const TavroCarControllerAI& car)
{
    if (const auto driver = GameConstants::GetDriverData(std::string_view(car.driverName))) return driver->RealName;
    return car.driverName;
}

struct CarResult {
    // Counted by the lap callback during the race and printed in the final table.
    int laps = 0;
};

} // namespace

int RunRaceCommand(const std::vector<std::string>& arguments)
{
    // The flag may stand anywhere and takes no value, so it is removed before the rest is passed
    // on; the pairwise reading of ParseRequest would take the next word for its value.
    if (const auto all = std::find(arguments.begin(), arguments.end(), "--all-tracks"); all != arguments.end()) {
        std::vector<std::string> rest(arguments.begin(), all);
        rest.insert(rest.end(), all + 1, arguments.end());
        return RunAllTracksCommand(rest);
    }
    RaceRequest request;
    if (const std::string error = ParseRequest(arguments, request); !error.empty()) {
        std::fprintf(stderr, "zorvex race: %s\n", error.c_str());
        // 2 stands for unusable arguments, 1 further down for a scene that did not load.
        return 2;
    }

    engine::Log::SetEchoToStderr(true);
    engine::Workers::SetThreads(request.threads);
    engine::Application::SetHeadless(true);
    // Game time advances by frames and not with the machine's speed, so the time limit and every
    // printed time are game seconds.
    engine::Engine::UseVirtualClock();
    engine::Application::SetTargetFrameRate(60);
    // Seeded before the scene loads, so that random draws made during loading depend on the seed
    // as well.
    engine::Random::Shared().Seed(request.seed);
    engine::Random::InitState(request.seed);
    GameConstants::SetSelectedRaceQuery([track = request.track, car = request.car] {
        return GameConstants::SelectedRace{track, car};
    });

    RegisterRaceScenes(AssetsFolder());
    engine::GameObject& holder = engine::GameObject::Create("TavroLevelLoadVariables");
    auto& settings = holder.AddComponent<TavroLevelLoadVariables>();
    engine::DontDestroyOnLoad(holder);
    // Filled in before LoadScene, so the configuration is there when the track scene comes up;
    // DontDestroyOnLoad keeps its object through the change.
    ConfigureComputerRace(settings, {request.track, request.car, GameConstants::AIDifficulty::Easy, request.ai,
                                     request.laps, request.start, request.packageCars});

    const std::string trackName(zorvex::EnumName(request.track));
    engine::SceneManager::LoadScene(trackName);
    TavroStatistics* standings = TavroStatistics::instance();
    // The standings object comes with the track scene, so its absence is taken as the sign that
    // the scene did not load.
    if (!standings) {
        std::fprintf(stderr, "zorvex race: the track scene %s did not load\n", trackName.c_str());
        return 1;
    }

    const float minLap = GameConstants::MIN_LAP_TIME(request.track, request.car);
    // Three times the shortest lap for each lap, and 40 s on top: 5 laps with a minimum of 20 s
    // give 10 + 300 + 30 = 340 s. This bounds a race in which a car gets stuck.
    const float timeLimit = 10.0f + static_cast<float>(request.laps) * 3.0f * minLap + 30.0f;
    std::printf("race %s %s, %zu cars, %d laps, seed %u, %s start, time limit %.0f s\n", trackName.c_str(),
                std::string(zorvex::EnumName(request.car)).c_str(), standings->OpponentsVar.size(), request.laps,
                request.seed, request.start == TavroLevelLoadVariables::RaceStartType::Rolling ? "rolling" : "standing",
                timeLimit);

    standings->onInitialCounting.Add([](int count) { std::printf("countdown %d at %.3f s\n", count, engine::Time::time()); });
    standings->onRaceStart.Add([] { std::printf("race start at %.3f s\n", engine::Time::time()); });

    // Keyed by the car and not by its place in the list, so a count stays with its car when the
    // order changes.
    std::map<const TavroCarControllerAI*, CarResult> results;
    for (const engine::Ref<TavroCarControllerAI>& ref : standings->OpponentsVar) {
        TavroCarControllerAI* car = ref.get();
        results[car];
        // The car is captured by value and the map by reference. The map lives until this function
        // returns, and the frames that complete laps are run inside it.
        car->onLapCompleted.Add([car, &results] {
            // Raised before it is read, so the first completed lap is printed as lap 1.
            const int lap = ++results[car].laps;
            std::printf("lap %-28s car %3s lap %2d %8.3f s\n", DriverLabel(*car).c_str(), car->carNumber.c_str(), lap,
                        car->GetElapsedTime());
        });
    }
    // A demonstration has no human whose finish ends the race for the field: the player car's
    // finish closes the start gate (the computer then holds every car), so open it again.
    if (PlayerAPI* demo = PlayerAPI::Instance()) {
        demo->CarControllerAiInstance->onRaceEnd.Add([] { TavroStatistics::canRace = true; });
    }

    // Taken after the scene has loaded, so the speed reported at the end leaves the loading out.
    const auto wallStart = std::chrono::steady_clock::now();
    // An empty reference does not hold the race up, but an empty list does not count as finished:
    // with no cars listed the loop runs to the time limit.
    const auto everyoneFinished = [standings] {
        for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
            if (car && !car->_endRace) return false;
        }
        return !standings->OpponentsVar.empty();
    };
    // The racing package's cars are watched for a flip or a number gone wrong all race long.
    int packageCars = 0, packageUpright = 0;
    bool packageFinite = true;
    // With count false, as after each frame, this only updates packageFinite, which stays false
    // once a value has gone wrong. The single call with true after the race adds up the cars;
    // counting in every frame would add each car again and again.
    const auto inspectPackageCars = [&](bool count) {
        for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
            if (!car) continue;
            const PackageCarState state = InspectPackageCar(car->gameObject());
            packageFinite = packageFinite && state.finite;
            if (count) {
                ++packageCars;
                packageUpright += state.upright ? 1 : 0;
            }
        }
    };
    // Everything is tested between frames, so a frame that has begun is completed. A car still
    // driving when the time limit is reached appears in the table as DNF.
    while (!everyoneFinished() && engine::Time::time() < timeLimit && !StopExitCode()) {
        engine::Engine::RunFrame();
        if (request.packageCars) inspectPackageCars(false);
    }
    // A stopped race prints no table and returns the stop's own exit code.
    if (StopExitCode()) {
        engine::Engine::Shutdown();
        std::fprintf(stderr, "zorvex race: stopped at %.1f s of the race\n", engine::Time::time());
        return StopExitCode();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const float simulated = engine::Time::time();

    // The table takes a car's position from its place in OpponentsVar, so the standings are
    // brought up to date before it is printed.
    TavroStatistics::ForceStandingsUpdate();
    std::printf("\n%-4s %-28s %4s %4s %12s %10s\n", "pos", "driver", "car", "laps", "total", "fastest");
    int position = 0;
    for (const engine::Ref<TavroCarControllerAI>& ref : standings->OpponentsVar) {
        const TavroCarControllerAI& car = *ref;
        // A total is shown only for a car that ended its race; its completed laps are printed
        // either way.
        const std::string total = car._endRace ? fmt::format("{:.3f}", car._totalTime) : std::string("DNF");
        // A fastest time of 0 means that there is none to show.
        const std::string fastest = car.fastestLapTime > 0.0f ? fmt::format("{:.3f}", car.fastestLapTime) : std::string("-");
        std::printf("%-4d %-28s %4s %4d %12s %10s\n", ++position, DriverLabel(car).c_str(), car.carNumber.c_str(),
                    results[&car].laps, total.c_str(), fastest.c_str());
    }
    if (request.packageCars) {
        inspectPackageCars(true);
        std::printf("\npackage cars: %d of %d upright, %s\n", packageUpright, packageCars,
                    packageFinite ? "every value finite" : "A VALUE WENT NON-FINITE");
    }
    // Standard output may be buffered, for instance into a file; flushing it first keeps the table
    // ahead of the closing line on standard error when both go to the same place.
    std::fflush(stdout);
    // 300 s simulated in 2.5 s print as 120.0 x; a measured time of zero gives 0.0 instead of a
    // division by zero.
    std::fprintf(stderr, "simulated %.1f s in %.2f s (%.1f x real time)\n", simulated, wall,
                 wall > 0.0 ? simulated / wall : 0.0);
    engine::Engine::Shutdown();
    // 0 says that the race was run to its end or to the time limit. Cars that did not finish and
    // package cars that flipped show only in the text.
    return 0;
}

} // namespace app
