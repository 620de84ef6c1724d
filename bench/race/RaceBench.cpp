#include "app/RaceCommand.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// For its lifetime sends standard output to /dev/null and standard error to a temporary file:
// the race prints its results and echoes its log, and ends with its timing line on stderr.
class Capture {
public:
    Capture() : err_(std::tmpfile())
    {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
        dup2(fileno(err_), STDERR_FILENO);
    }
    ~Capture()
    {
        Restore();
        std::fclose(err_);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // The wall seconds of the race loop from "simulated S s in W s (...)", or a negative value.
    double RaceWallSeconds()
    {
        Restore();
        std::rewind(err_);
        double wall = -1.0;
        char line[512];
        while (std::fgets(line, sizeof line, err_)) {
            double simulated = 0.0;
            double seconds = 0.0;
            if (std::sscanf(line, "simulated %lf s in %lf s", &simulated, &seconds) == 2) wall = seconds;
        }
        return wall;
    }

private:
    void Restore()
    {
        if (savedOut_ < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }

    std::FILE* err_;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

// `zorvex race` with 20 computer cars for range(0) laps; the time is that of the race loop as
// the command reports it (scene load left out). sim_x_real is simulated seconds per wall
// second; per_car_step the wall time of one car's share of a physics step, all included.
void BM_Race20Cars(benchmark::State& state)
{
    const std::vector<std::string> arguments{"--track", "RichmondRaceway", "--car", "SuperLateModel", "--ai", "19",
                                             "--laps", std::to_string(state.range(0)), "--seed", "1"};
    constexpr int kCars = 20;
    double simulated = 0.0;
    double carSteps = 0.0;
    for (auto _ : state) {
        Capture capture;
        const int status = app::RunRaceCommand(arguments);
        const double wall = capture.RaceWallSeconds();
        if (status != 0 || wall <= 0.0) {
            state.SkipWithError("the race did not run");
            break;
        }
        state.SetIterationTime(wall);
        const float seconds = engine::Time::time();
        simulated += seconds;
        carSteps += static_cast<double>(seconds / engine::Time::fixedDeltaTime()) * kCars;
        engine::Engine::Reset();
    }
    state.counters["sim_x_real"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["per_car_step"] =
        benchmark::Counter(carSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Race20Cars)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
