/*
 * Runs a list of computer races, in this process when one job or one race is asked for, otherwise
 * in forked children. Each child writes its report and then its wall time as bytes to one
 * temporary file, and its log to another, both opened before the fork. The parent starts the
 * children in request order, reaps them as they end and shows them in request order, so a finished
 * race waits for those before it. Writer and Reader define the byte layout between them.
 */
#include "app/ParallelRaces.h"

#include "app/Stopping.h"
#include "foundation/EnumReflection.h"

#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

namespace app {

namespace {

// A number takes eight bytes, lowest first; a text is its length as such a number and then its raw
// bytes. Reader undoes exactly this, so the two must change together.
class Writer {
public:
    void Int(std::int64_t v)
    {
        // Shifting the unsigned value keeps negative numbers well defined: -1 becomes eight bytes
        // of 0xff, and 258 becomes 2, 1 and six zeros.
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xffu));
    }
    // The bit pattern travels rather than a decimal text, so the float comes back with the same
    // bits.
    void Float(float v) { Int(std::bit_cast<std::uint32_t>(v)); }
    void Text(const std::string& s)
    {
        Int(static_cast<std::int64_t>(s.size()));
        bytes += s;
    }
    std::string bytes;
};

// A read past the end gives zero or an empty text and clears ok_, which no later read sets again,
// so a caller can read a whole record and check once. The string is held by reference and must
// outlive the reader.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    std::int64_t Int()
    {
        if (at_ + 8 > bytes_.size()) {
            ok_ = false;
            return 0;
        }
        std::uint64_t v = 0;
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into
        // all the higher bits.
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += 8;
        return static_cast<std::int64_t>(v);
    }
    float Float() { return std::bit_cast<float>(static_cast<std::uint32_t>(Int())); }
    std::string Text()
    {
        const std::int64_t size = Int();
        // Compared with the bytes left instead of added to at_, so a huge length cannot wrap
        // round; at_ stays within the size, so the subtraction cannot either.
        if (size < 0 || static_cast<std::size_t>(size) > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string s = bytes_.substr(at_, static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
        return s;
    }
    // Left-over bytes count as a failure too, so a record longer than the layout is refused like
    // one cut short.
    bool Done() const { return ok_ && at_ == bytes_.size(); }
    bool ok() const { return ok_; }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The rewind is needed because the child's writes moved the file offset it shares with this
// process to the end.
std::string ReadAll(std::FILE* file)
{
    std::string all;
    std::rewind(file);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) all.append(buffer, n);
    return all;
}

// write may take only part of the bytes, so each round goes on from where the last one stopped.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One race in a process of its own: its report and its log land in files this process reads
// when the race is over.
struct RaceProcess {
    pid_t pid = -1;
    std::FILE* report = nullptr;
    std::FILE* log = nullptr;
    bool done = false;
    // The raw status from waitpid, to be read with the W macros; -1 marks a race whose process did
    // not start.
    int status = 0;

    RaceProcess() = default;
    RaceProcess(const RaceProcess&) = delete;
    RaceProcess& operator=(const RaceProcess&) = delete;
    ~RaceProcess()
    {
        if (report) std::fclose(report);
        if (log) std::fclose(log);
    }
};

} // namespace

int DefaultRaceJobs()
{
    // hardware_concurrency gives 0 when the number is unknown; that becomes one job.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string SerializeReport(const ComputerRaceReport& r)
{
    Writer w;
    w.Text(r.track);
    w.Int(r.loaded ? 1 : 0);
    w.Int(static_cast<std::int64_t>(r.order.size()));
    for (const FinishedCar& car : r.order) {
        w.Text(car.driver);
        w.Text(car.number);
        w.Int(car.laps);
        w.Int(car.finished ? 1 : 0);
        w.Float(car.totalTime);
        w.Float(car.fastestLap);
    }
    // The floats and then the whole numbers, in the order DeserializeReport reads them. Two
    // swapped on one side only would still pass its length check and come back as each other.
    for (const float v : {r.minLapTime, r.fastestLap, r.slowestFastestLap, r.meanLap, r.medianLap, r.p90Lap,
                          r.bestLapQuartiles[0], r.bestLapQuartiles[1], r.bestLapQuartiles[2], r.simulatedSeconds}) {
        w.Float(v);
    }
    for (const int v : {r.respawns, r.refusedRespawns, r.stuckEvents, r.positionChanges, r.standingsSwaps, r.nonFiniteInputs}) {
        w.Int(v);
    }
    w.Int(r.orderMatchesTimes ? 1 : 0);
    return w.bytes;
}

bool DeserializeReport(const std::string& bytes, ComputerRaceReport& r)
{
    Reader in(bytes);
    r = ComputerRaceReport{};
    r.track = in.Text();
    r.loaded = in.Int() != 0;
    const std::int64_t cars = in.Int();
    // Testing ok() stops at the first failed read, so a damaged count does not add empty cars by
    // the million.
    for (std::int64_t i = 0; in.ok() && i < cars; ++i) {
        FinishedCar car;
        car.driver = in.Text();
        car.number = in.Text();
        car.laps = static_cast<int>(in.Int());
        car.finished = in.Int() != 0;
        car.totalTime = in.Float();
        car.fastestLap = in.Float();
        r.order.push_back(std::move(car));
    }
    for (float* v : {&r.minLapTime, &r.fastestLap, &r.slowestFastestLap, &r.meanLap, &r.medianLap, &r.p90Lap,
                     &r.bestLapQuartiles[0], &r.bestLapQuartiles[1], &r.bestLapQuartiles[2], &r.simulatedSeconds}) {
        *v = in.Float();
    }
    for (int* v : {&r.respawns, &r.refusedRespawns, &r.stuckEvents, &r.positionChanges, &r.standingsSwaps, &r.nonFiniteInputs}) {
        *v = static_cast<int>(in.Int());
    }
    r.orderMatchesTimes = in.Int() != 0;
    return in.Done();
}

int RunComputerRaces(const std::vector<ComputerRaceRequest>& requests, int jobs,
                     const std::function<void(const ComputerRaceReport&, double wall)>& show)
{
    using Clock = std::chrono::steady_clock;
    if (jobs <= 1 || requests.size() <= 1) {
        for (const ComputerRaceRequest& request : requests) {
            const auto start = Clock::now();
            const ComputerRaceReport report = RunComputerRace(request);
            // Tested before show, so a race during which a stop was asked for is not presented as
            // a result.
            if (StopExitCode()) return StopExitCode();
            show(report, std::chrono::duration<double>(Clock::now() - start).count());
        }
        return 0;
    }

    // Sized once and not grown afterwards: an entry owns its two open files and cannot be copied.
    std::vector<RaceProcess> races(requests.size());
    // Nothing buffered may be written twice, by this process and by a copy of it.
    std::fflush(stdout);
    std::fflush(stderr);
    const auto start = [&](std::size_t i) {
        RaceProcess& race = races[i];
        race.report = std::tmpfile();
        race.log = std::tmpfile();
        if (!race.report || !race.log) return false;
        race.pid = fork();
        if (race.pid < 0) return false;
        if (race.pid == 0) {
            dup2(fileno(race.log), STDERR_FILENO);
            const auto begun = Clock::now();
            const ComputerRaceReport report = RunComputerRace(requests[i]);
            const double wall = std::chrono::duration<double>(Clock::now() - begun).count();
            Writer timing;
            timing.Int(std::bit_cast<std::int64_t>(wall));
            // The time goes last, outside the report's own layout, so the parent can cut the final
            // eight bytes off by position and read the rest as a report.
            const bool written = WriteAll(fileno(race.report), SerializeReport(report) + timing.bytes);
            // _exit leaves the stdio buffers and exit handlers copied from the parent alone. The
            // code of a stop goes before the result of the write, so a stopped race does not look
            // like a clean one.
            _exit(StopExitCode() ? StopExitCode() : written ? 0 : 1);
        }
        return true;
    };

    std::size_t next = 0;
    std::size_t shown = 0;
    int running = 0;
    int stopped = 0;
    while (shown < requests.size()) {
        if (StopExitCode() && stopped == 0) {
            stopped = StopExitCode();
            for (std::size_t i = 0; i < next; ++i) {
                // The test for a positive pid matters, since kill with -1 would signal every
                // process it may reach.
                if (!races[i].done && races[i].pid > 0) kill(races[i].pid, SIGTERM);
            }
        }
        // With 5 races and 2 jobs, races 0 and 1 start at once and race 2 only after one of them
        // has been reaped.
        while (stopped == 0 && running < jobs && next < requests.size()) {
            if (!start(next)) {
                std::fprintf(stderr, "zorvex race: could not start a race process: %s\n", std::strerror(errno));
                // Marked as done without counting as running, so the race is reported when its
                // turn comes and the others go on.
                races[next].done = true;
                races[next].status = -1;
            } else {
                ++running;
            }
            ++next;
        }
        if (shown < next && races[shown].done) {
            RaceProcess& race = races[shown];
            std::fputs(ReadAll(race.log).c_str(), stderr);
            std::string bytes = ReadAll(race.report);
            ComputerRaceReport report;
            double wall = 0.0;
            bool read = false;
            if (bytes.size() >= 8) {
                const std::string timing = bytes.substr(bytes.size() - 8);
                bytes.resize(bytes.size() - 8);
                Reader in(timing);
                wall = std::bit_cast<double>(in.Int());
                read = DeserializeReport(bytes, report);
            }
            const bool clean = WIFEXITED(race.status) && WEXITSTATUS(race.status) == 0;
            // Both a complete report and exit status 0 are needed. Otherwise show gets a blank
            // report that carries only the track's name, so a failed race still has its place in
            // the sequence.
            if (!read || !clean) {
                report = ComputerRaceReport{};
                report.track = std::string(zorvex::EnumName(requests[shown].track));
                std::fprintf(stderr, "zorvex race: the race on %s ended without its report (%s %d)\n",
                             report.track.c_str(), WIFSIGNALED(race.status) ? "signal" : "exit status",
                             WIFSIGNALED(race.status) ? WTERMSIG(race.status) : WEXITSTATUS(race.status));
            }
            if (stopped == 0) show(report, wall);
            ++shown;
            continue;
        }
        // Reached only when no ended race is waiting its turn, so after a stop the logs of ended
        // races still come out and every running child is reaped first.
        if (stopped != 0 && running == 0) break;
        int status = 0;
        // Takes whichever child has ended, without blocking, so that the loop can notice a stop in
        // between. Any other child this process had would be reaped here too.
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        for (RaceProcess& race : races) {
            if (race.pid == pid && !race.done) {
                race.done = true;
                race.status = status;
                --running;
            }
        }
    }
    return stopped;
}

} // namespace app
