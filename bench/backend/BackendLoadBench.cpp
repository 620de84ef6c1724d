// zorvex-backend under load: 50 concurrent clients log in 1000 times and push 10 000 statistics
// (best laps and rank points), all over HTTP to a real server process on a loopback port;
// then the same pushes with the server killed (SIGKILL) half-way, counting after a restart
// whether any push the server had confirmed was lost.
//
//     build/bench/bench_backend [--benchmark_filter=Load]

#include "platform/backend/BackendProtocol.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace protocol = backend::protocol;
using Clock = std::chrono::steady_clock;

// LOGINS and PUSHES are totals shared out by integer division: 1000 / 50 gives 20 logins a client
// and 10000 / 50 gives 200 pushes. Keep both multiples of CLIENTS, or requests_per_s counts
// requests that no client sent.
constexpr int CLIENTS = 50;
constexpr int LOGINS = 1000;
constexpr int PUSHES = 10000;

// The server process on a database of its own.
class Server {
public:
    explicit Server(std::filesystem::path db) : db_(std::move(db)) { Start(); }
    ~Server() { Stop(SIGTERM); }
    const std::string& url() const { return url_; }

    // Forks and executes the server with port 0, so that the system picks a free port, then learns
    // the address from what the server prints. After Stop it can be called again: the database
    // path stays the same but url_ may change, so clients have to be built anew.
    void Start()
    {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        // The child writes its standard output into the pipe. If execl fails, the child exits and
        // the pipe closes, so the parent's read returns 0 and Start throws instead of waiting.
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(ZORVEX_BACKEND_BINARY, ZORVEX_BACKEND_BINARY, "--db", db_.c_str(), "--port", "0", "--threads", "64",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        while (line.find('\n') == std::string::npos) {
            pollfd ready{out[0], POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0) break;
            char buffer[256];
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0) break;
            line.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(out[0]);
        const std::size_t at = line.find("http://");
        if (at == std::string::npos) throw std::runtime_error("zorvex-backend did not start");
        url_ = line.substr(at, line.find('\n', at) - at);
    }
    // Waits until the process has really ended, so a following Start never shares the database
    // with the old process. Setting pid_ to -1 makes a second Stop do nothing, and the destructor
    // ends only a process that is still running.
    void Stop(int signal)
    {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::filesystem::path db_;
    pid_t pid_ = -1;
    std::string url_;
};

std::filesystem::path FreshFolder()
{
    // mkdtemp writes the chosen name over the X's in place, so it needs this writable string,
    // which then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    return pattern;
}

struct Client {
    explicit Client(const std::string& url) : http(url)
    {
        // Keeping the connection open means that only a client's first request pays for
        // connecting. Without the no-delay option small requests could be held back to be sent
        // together, which would show up as latency.
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        // A reply that is slow under load should count as a long latency, not as a failure, up to
        // 30 seconds.
        http.set_read_timeout(30, 0);
    }
    // The HTTP status (0: no reply); the reply in `reply`.
    int Post(std::string_view path, const nlohmann::json& body, nlohmann::json& reply, const std::string& ticket = "")
    {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace(std::string(protocol::SESSION_HEADER), ticket);
        auto result = http.Post(std::string(path), headers, body.dump(), "application/json");
        if (!result) {
            reply = {{"error", httplib::to_string(result.error())}};
            return 0;
        }
        // With exceptions turned off, a body that is not JSON gives a discarded value, and the
        // caller still gets the status.
        reply = nlohmann::json::parse(result->body, nullptr, false);
        return result->status;
    }
    // The device number fixes the account, so repeated logins with one number name the same
    // account. Any status but 200 gives an empty ticket, and Post then sends no session header.
    std::string Login(int device)
    {
        nlohmann::json reply;
        const nlohmann::json body = {{"titleId", "ZV2"}, {"deviceId", "bench-" + std::to_string(device)},
                                     {"deviceSecret", "0123456789abcdef0123456789abcdef"}, {"createAccount", true},
                                     {"infoRequest", {{"getPlayerStatistics", true}}}};
        if (Post(protocol::LOGIN_DEVICE, body, reply) != 200) return {};
        return reply["data"]["sessionTicket"].get<std::string>();
    }
    httplib::Client http;
};

nlohmann::json Push(int client, int push)
{
    // Three of four pushes are best laps, every fourth a rank point with its request id.
    if (push % 4 == 3) {
        // The innermost braces make one object and the pair around them an array, so "statistics"
        // is a list with one entry.
        return {{"statistics", {{{"statisticName", "MPRankLeaderboard2"}, {"value", 1}}}},
                {"requestId", "bench-" + std::to_string(client) + "-" + std::to_string(push)}};
    }
    // Client and push give a different value each time because a client makes only 200 pushes,
    // fewer than the factor 1000. Client 3, push 8 gives 1997483647 - 3008 = 1997480639; a
    // client's later laps have lower values.
    const std::int64_t value = 2147483647 - 150000000 - (client * 1000 + push) % 50000000;
    return {{"statistics", {{{"statisticName", "ZVM_AMod_BestLapTime"}, {"value", value}}}}};
}

// Sorts its own copy, so the caller's order stays. The index is cut to a whole number and held to
// the last element: 1000 values with share 0.99 give index 990.
double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

void BM_LoadFiftyClients(benchmark::State& state)
{
    const std::filesystem::path folder = FreshFolder();
    for (auto _ : state) {
        Server server(folder / "bench.db");
        std::mutex mutex;
        std::vector<double> loginMs;
        std::vector<double> pushMs;
        std::atomic<int> errors{0};
        const Clock::time_point start = Clock::now();
        std::vector<std::thread> clients;
        // The client number is captured by value since the loop changes it. Everything else is
        // captured by reference and must live until the joins.
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back([&, c] {
                Client client(server.url());
                std::vector<double> logins;
                std::vector<double> pushes;
                std::string ticket;
                for (int i = 0; i < LOGINS / CLIENTS; ++i) {
                    const Clock::time_point sent = Clock::now();
                    ticket = client.Login(c);
                    logins.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    // Every failure is counted, but only the first three, logins and pushes
                    // together, are printed.
                    if (ticket.empty() && errors++ < 3) std::fprintf(stderr, "a login failed\n");
                }
                for (int i = 0; i < PUSHES / CLIENTS; ++i) {
                    nlohmann::json reply;
                    const Clock::time_point sent = Clock::now();
                    const int status = client.Post(protocol::UPDATE_STATISTICS, Push(c, i), reply, ticket);
                    pushes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    if (status != 200 && errors++ < 3) std::fprintf(stderr, "push failed: %d %s\n", status, reply.dump().c_str());
                }
                // Each thread gathers its times locally and merges them once at the end, so
                // waiting for the lock never falls inside a measured request.
                std::lock_guard lock(mutex);
                loginMs.insert(loginMs.end(), logins.begin(), logins.end());
                pushMs.insert(pushMs.end(), pushes.begin(), pushes.end());
            });
        }
        for (std::thread& client : clients) client.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The reported time runs from before the first thread to the last join; starting and
        // stopping the server are left out.
        state.SetIterationTime(seconds);
        state.counters["errors"] = errors.load();
        state.counters["requests_per_s"] = static_cast<double>(LOGINS + PUSHES) / seconds;
        state.counters["login_p50_ms"] = Percentile(loginMs, 0.50);
        state.counters["login_p99_ms"] = Percentile(loginMs, 0.99);
        state.counters["push_p50_ms"] = Percentile(pushMs, 0.50);
        state.counters["push_p99_ms"] = Percentile(pushMs, 0.99);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadFiftyClients)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Every client pushes rank points of +1 with request ids; the server is killed half-way. Each
// account's total after the restart must be at least the number of its confirmed pushes.
void BM_KillDuringPushes(benchmark::State& state)
{
    const std::filesystem::path folder = FreshFolder();
    for (auto _ : state) {
        Server server(folder / "kill.db");
        std::vector<std::string> tickets(CLIENTS);
        // Each thread touches only its own element of these vectors, so they need no lock; the
        // totals are read after the joins.
        std::vector<int> confirmed(CLIENTS, 0);
        std::vector<int> sent(CLIENTS, 0);
        for (int c = 0; c < CLIENTS; ++c) tickets[c] = Client(server.url()).Login(1000 + c);
        std::atomic<int> done{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back([&, c] {
                Client client(server.url());
                for (int i = 0; i < PUSHES / CLIENTS; ++i) {
                    nlohmann::json reply;
                    // Counted before the request goes out, because the kill can strike after the
                    // server stored a push but before its reply arrived. The stored total may
                    // therefore lie anywhere from confirmed to sent.
                    ++sent[c];
                    const nlohmann::json body = {{"statistics", {{{"statisticName", "MPRankLeaderboard2"}, {"value", 1}}}},
                                                 {"requestId", "kill-" + std::to_string(c) + "-" + std::to_string(i)}};
                    if (client.Post(protocol::UPDATE_STATISTICS, body, reply, tickets[c]) == 200) {
                        ++confirmed[c];
                    } else {
                        break; // the server is gone
                    }
                    ++done;
                }
            });
        }
        while (done.load() < PUSHES / 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // SIGKILL cannot be caught, so the server gets no chance to finish writes or close its
        // database. The clients' next requests fail, which ends their loops and lets the joins
        // return.
        server.Stop(SIGKILL);
        for (std::thread& client : clients) client.join();

        server.Start();
        int lost = 0;
        int confirmedTotal = 0;
        int storedTotal = 0;
        for (int c = 0; c < CLIENTS; ++c) {
            Client client(server.url());
            const std::string ticket = client.Login(1000 + c);
            nlohmann::json reply;
            client.Post(protocol::LEADERBOARD_AROUND_PLAYER, {{"statisticName", "MPRankLeaderboard2"}, {"maxResultsCount", 1}}, reply,
                        ticket);
            const int stored = reply["data"]["leaderboard"][0]["statValue"].get<int>();
            confirmedTotal += confirmed[c];
            storedTotal += stored;
            // With 100 confirmed and 101 sent, a stored total of 100 or 101 is fine, 98 adds 2 to
            // lost, and 102 adds 1 through the next check.
            if (stored < confirmed[c]) lost += confirmed[c] - stored;
            if (stored > sent[c]) ++lost; // counted more than sent: a retry counted twice
        }
        state.counters["confirmed_pushes"] = confirmedTotal;
        state.counters["stored_after_restart"] = storedTotal;
        state.counters["lost_confirmed"] = lost;
    }
    std::filesystem::remove_all(folder);
}
// Without manual time the reported time covers logins, pushes and restart together; the counters
// are the result here.
BENCHMARK(BM_KillDuringPushes)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
