// One zorvex-relay process holding full rooms whose every client streams its car's state at
// 20 Hz, as a race does: the relay's CPU per client and the forward latency of the states
// (send to receive, on one machine's steady clock). Clients are raw ENet peers on a few threads.
//
//   build/bench/bench_relay                                   every case below
//   build/bench/bench_relay --benchmark_filter=rooms:100/     100 rooms of 20 clients

#include "platform/backend/MultiplayerToken.h"
#include "platform/net/EnetSupport.h"
#include "platform/net/Protocol.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The first 8 bytes carry the send time and the rest stay zero. In a batch each such state takes
// 112 bytes with its view id and length.
constexpr int STATE_BYTES = 104;
constexpr auto SEND_INTERVAL = std::chrono::milliseconds(50); // 20 Hz

// Sender and receiver are threads of this one process, so two readings can be subtracted without
// matching clocks.
std::int64_t NowNanoseconds() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// The relay binary on a free loopback port with a fresh secret; its port and pid.
struct RelayUnderTest {
    pid_t pid = -1;
    // Stays 0 when the relay did not start or printed no port; RelayLoad tests this before it
    // builds any client.
    int port = 0;
    std::string secret;
    std::filesystem::path folder;

    RelayUnderTest(int stateInterval, int threads)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-relay-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::string error;
        // The secret file is made before the fork, so the relay reads the same secret that the
        // clients' tokens are issued with.
        secret = backend::LoadOrCreateSecret(folder / "secret", error).value_or("");
        int output[2];
        if (::pipe(output) != 0) return;
        pid = ::fork();
        // The child asks for SIGTERM on its parent's death, so an aborted benchmark leaves no
        // relay running.
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            const std::string secretFile = (folder / "secret").string();
            const std::string interval = std::to_string(stateInterval);
            const std::string shards = std::to_string(threads);
            ::execl(ZORVEX_RELAY_BINARY, ZORVEX_RELAY_BINARY, "--port", "0", "--secret-file", secretFile.c_str(), "--state-interval",
                    interval.c_str(), "--threads", shards.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(output[1]);
        char line[256] = {};
        // Blocks until the relay prints something, or returns 0 if it ended first. One byte is
        // held back so that the zeroed buffer stays a terminated string.
        const ssize_t got = ::read(output[0], line, sizeof line - 1);
        ::close(output[0]);
        // The port is the number after the last colon; a line ending in ":7777" gives 7777, as
        // atoi stops at the newline.
        if (const char* colon = got > 0 ? std::strrchr(line, ':') : nullptr) port = std::atoi(colon + 1);
    }
    // The relay is ended and waited for before its folder, with the secret file in it, is deleted.
    ~RelayUnderTest()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(folder);
    }
    // The relay's user and system CPU seconds so far.
    double CpuSeconds() const
    {
        std::ifstream stat(fmt::format("/proc/{0}/stat", pid));
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The process name stands in parentheses and may itself hold spaces or brackets, so the
        // fields are split only after the last closing one.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) return 0.0;
        std::vector<std::string> fields;
        std::size_t at = close + 2;
        while (at < text.size()) {
            const std::size_t space = text.find(' ', at);
            fields.push_back(text.substr(at, space - at));
            if (space == std::string::npos) break;
            at = space + 1;
        }
        // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
        if (fields.size() < 13) return 0.0;
        // Splitting starts at field 3 of the line, so field n has index n - 3 and the two times
        // sit at 11 and 12. They are in clock ticks: 150 + 50 ticks at 100 a second are 2 seconds.
        return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
};

struct Player {
    ENetPeer* peer = nullptr;
    int room = 0;
    int seat = 0; // 0 creates the room
    std::int32_t actor = 0;
    // Zero until the room is joined; a nonzero view is what makes Run send this player's states
    // and Streaming count it.
    std::int32_t view = 0;
    bool inRoom = false;
    Clock::time_point nextSend;
};

// One thread's clients: whole rooms, so that joins follow their creator without talking across threads.
class Swarm {
public:
    Swarm(const RelayUnderTest& relay, int firstRoom, int rooms, int seats) : relay_(relay), seats_(seats)
    {
        // A host without an address of its own only makes outgoing connections; it has one peer
        // slot for each client of this swarm.
        host_.reset(enet_host_create(nullptr, static_cast<std::size_t>(rooms * seats), net::CHANNEL_COUNT, 0, 0));
        net::WidenBuffers(host_.get());
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(relay.port);
        for (int r = 0; r < rooms; ++r) {
            for (int s = 0; s < seats; ++s) {
                Player& player = players_.emplace_back();
                player.room = firstRoom + r;
                player.seat = s;
                // Only starts the connection. It completes while Run services the host, and Handle
                // goes on from the connect event.
                player.peer = enet_host_connect(host_.get(), &address, net::CHANNEL_COUNT, net::PROTOCOL_VERSION);
                // Timeouts long enough for a machine under load.
                enet_peer_timeout(player.peer, 0, 30000, 60000);
            }
        }
        // Set only once all players exist, since a growing vector moves its elements and earlier
        // pointers would dangle. For the same reason players_ must not grow afterwards.
        for (std::size_t i = 0; i < players_.size(); ++i) players_[i].peer->data = &players_[i];
    }

    // The thread in here is the only one to service the host and send through it, as an ENet host
    // may not be used from several threads at once. Each round takes in what has arrived, then
    // sends the states that are due.
    void Run(const std::atomic<bool>& stop, const std::atomic<bool>& measuring)
    {
        while (!stop) {
            ENetEvent event;
            // Waits at most 1 ms so that due sends are not held up; the inner loop then drains
            // events already queued without waiting again.
            if (enet_host_service(host_.get(), &event, 1) > 0) {
                do {
                    Handle(event, measuring);
                } while (enet_host_check_events(host_.get(), &event) > 0);
            }
            const auto now = Clock::now();
            for (Player& player : players_) {
                if (player.view == 0 || now < player.nextSend) continue;
                // The next time is counted from the planned one and not from now, so small delays
                // do not lower the rate.
                player.nextSend += SEND_INTERVAL;
                // After a long stall the plan restarts instead of sending a burst. Due at 0 ms and
                // reached at 120, the next time would be 50, which is 70 behind, so it becomes
                // 170. Reached at 80 it stays 50, and one state is made up at once.
                if (now - player.nextSend > SEND_INTERVAL) player.nextSend = now + SEND_INTERVAL;
                net::Bytes data(STATE_BYTES, 0);
                // Taken just before sending, so waiting in this client's own send queue is part of
                // the latency.
                const std::int64_t stamp = NowNanoseconds();
                std::memcpy(data.data(), &stamp, sizeof stamp);
                Send(player, net::msg::SendState{player.view, std::move(data)}, net::STATE_CHANNEL);
                if (measuring) ++sent_;
            }
            // Sends the queued states now; otherwise they would wait for the next service call.
            enet_host_flush(host_.get());
        }
    }

    int Streaming() const
    {
        return static_cast<int>(std::count_if(players_.begin(), players_.end(), [](const Player& p) { return p.view != 0; }));
    }
    std::vector<std::uint32_t> TakeLatencies()
    {
        std::lock_guard lock(mutex_);
        return std::move(latencies_);
    }
    std::uint64_t Sent() const { return sent_; }

private:
    void Send(Player& player, const net::ClientMessage& message, std::uint8_t channel = net::RELIABLE_CHANNEL)
    {
        const net::Bytes bytes = net::Encode(message);
        enet_peer_send(player.peer, channel, net::MakePacket(bytes, channel));
    }

    // The creator and those who join build the name here, so both sides must agree on the room
    // number alone.
    std::string RoomName(int room) const { return fmt::format("Bench,Room,{0}", room); }

    // Takes a client through its stages: connecting leads to authentication, then seat 0 creates
    // the room, and the creator's JoinedRoom makes it send the joins for the other seats. Only
    // receive events carry a packet, and each path for them destroys it once.
    void Handle(ENetEvent& event, const std::atomic<bool>& measuring)
    {
        Player& player = *static_cast<Player*>(event.peer->data);
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            net::KeepEveryState(player.peer);
            // Unique while a room has at most 100 seats: room 3, seat 7 gives 307, or 0x133, and
            // so 000000000B000133.
            const std::string account = fmt::format("{0:016X}", 0xB000000 + player.room * 100 + player.seat);
            // The token lasts an hour, far longer than the joining, settling and measuring of one
            // run.
            Send(player, net::msg::Authenticate{net::PROTOCOL_VERSION, "Bench_1", account,
                                                backend::IssueMultiplayerToken(relay_.secret, account, std::time(nullptr) + 3600,
                                                                               net::DEFAULT_APP_ID),
                                                fmt::format("Car {0}", player.seat)});
            return;
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
        // States: kind, count, then entries of view id, length and data (the sender's clock first).
        if (event.packet->dataLength >= 5 && event.packet->data[0] == net::KindOf<net::msg::StateBatch>()) {
            if (measuring) {
                // One arrival time serves the whole batch and is taken before the lock, so waiting
                // for the mutex adds nothing to the latency.
                const std::int64_t now = NowNanoseconds();
                std::lock_guard lock(mutex_);
                // An entry is read only if its 8-byte head and the stamp fit into the packet. With
                // states of 104 bytes the entries start at 5, 117, 229 and so on. The values are
                // copied out because they may lie unaligned.
                for (std::size_t at = 5; at + 8 + sizeof(std::int64_t) <= event.packet->dataLength;) {
                    std::int32_t view = 0;
                    std::uint32_t length = 0;
                    std::memcpy(&view, event.packet->data + at, sizeof view);
                    std::memcpy(&length, event.packet->data + at + 4, sizeof length);
                    // The room's batch holds the receiver's own state too.
                    if (view == player.view) {
                        at += 8 + length;
                        continue;
                    }
                    std::int64_t stamp = 0;
                    std::memcpy(&stamp, event.packet->data + at + 8, sizeof stamp);
                    // Kept in microseconds: 2500000 ns become 2500 and are reported as 2.5 ms.
                    latencies_.push_back(static_cast<std::uint32_t>((now - stamp) / 1000));
                    at += 8 + length;
                }
            }
            enet_packet_destroy(event.packet);
            return;
        }
        std::optional<net::ServerMessage> message = net::DecodeServerMessage(std::span(event.packet->data, event.packet->dataLength));
        enet_packet_destroy(event.packet);
        if (!message) return;
        if (auto* auth = std::get_if<net::msg::AuthResult>(&*message)) {
            // The other seats do nothing on their own result; their join is sent when the creator
            // is in its room.
            if (auth->code == net::Code::Ok && player.seat == 0) {
                net::RoomOptions options;
                options.maxPlayers = static_cast<std::uint8_t>(seats_);
                Send(player, net::msg::CreateRoom{RoomName(player.room), options, {}, {}});
            }
        } else if (auto* joined = std::get_if<net::msg::JoinedRoom>(&*message)) {
            player.actor = joined->room.localActor;
            player.inRoom = true;
            // Gives each actor of the room a view id of its own. Setting it also switches on the
            // sending in Run, and the Instantiate below is sent before the first state of that
            // view.
            player.view = player.actor * net::VIEWS_PER_ACTOR + 1;
            Send(player, net::msg::Instantiate{{player.view, player.actor, "Cars/Bench", {}, {0, 0, 0, 1}, 0}});
            // Spreads a room's clients over one interval so that they do not all send at once.
            // With 20 seats, seat 5 starts 12 ms after seat 0's offset, as 250 / 20 is cut to
            // whole milliseconds.
            player.nextSend = Clock::now() + SEND_INTERVAL * player.seat / seats_;
            // The creator is in: the others of its room follow.
            if (player.seat == 0) {
                for (Player& other : players_) {
                    if (other.room == player.room && other.seat != 0) Send(other, net::msg::JoinRoom{RoomName(player.room), {}, {}});
                }
            }
        }
    }

    const RelayUnderTest& relay_;
    int seats_;
    net::HostPtr host_;
    std::vector<Player> players_;
    std::mutex mutex_;
    std::vector<std::uint32_t> latencies_;
    std::atomic<std::uint64_t> sent_{0};
};

// This process's user and system CPU seconds (the clients' threads).
double OwnCpuSeconds()
{
    // Covers all threads of this process but not its children, so the relay's time is not in it.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The system's count of datagrams dropped because a socket's buffer was full.
double ReceiveBufferDrops()
{
    std::ifstream snmp("/proc/net/snmp");
    std::string line, header;
    while (std::getline(snmp, line)) {
        if (line.rfind("Udp:", 0) != 0) continue;
        // The file has two lines that begin with "Udp:", first the names and then the values in
        // the same order. The first is kept and the two are walked in step until the wanted name
        // comes up.
        if (header.empty()) {
            header = line;
            continue;
        }
        std::istringstream names(header), values(line);
        std::string name, value;
        while (names >> name && values >> value) {
            if (name == "RcvbufErrors") return std::stod(value);
        }
    }
    return 0.0;
}

void RelayLoad(benchmark::State& state)
{
    const int rooms = static_cast<int>(state.range(0));
    const int seats = static_cast<int>(state.range(1));
    const int interval = static_cast<int>(state.range(2));
    const int relayThreads = static_cast<int>(state.range(3));
    // Leaves two hardware threads for the relay and the system: 8 give 6 client threads. An
    // unknown count of 0 is raised to 1.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 2, 1, 12);
    const auto window = std::chrono::seconds(10);
    net::EnetLibrary library;
    for (auto _ : state) {
        RelayUnderTest relay(interval, relayThreads);
        if (relay.port == 0) {
            state.SkipWithError("zorvex-relay did not start");
            return;
        }
        std::vector<std::unique_ptr<Swarm>> swarms;
        for (int t = 0; t < threads; ++t) {
            // Whole rooms are shared out as evenly as integers allow: 10 rooms on 4 threads give
            // 2, 3, 2 and 3. With more threads than rooms some shares are empty and get no swarm.
            const int first = rooms * t / threads;
            const int last = rooms * (t + 1) / threads;
            if (last > first) swarms.push_back(std::make_unique<Swarm>(relay, first, last - first, seats));
        }
        std::atomic<bool> stop{false}, measuring{false};
        std::vector<std::thread> workers;
        for (auto& swarm : swarms) workers.emplace_back([&swarm, &stop, &measuring] { swarm->Run(stop, measuring); });
        // Everyone in and streaming, then a few seconds to settle.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        auto streaming = [&] {
            int total = 0;
            for (auto& swarm : swarms) total += swarm->Streaming();
            return total;
        };
        while (streaming() < rooms * seats && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        // The starting values are read just before the window and the end values before the
        // clients stop, so joining and shutdown stay out of the differences.
        const double cpuBefore = relay.CpuSeconds();
        const double dropsBefore = ReceiveBufferDrops();
        const double ownBefore = OwnCpuSeconds();
        const auto started = Clock::now();
        measuring = true;
        std::this_thread::sleep_for(window);
        measuring = false;
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        const double cpu = relay.CpuSeconds() - cpuBefore;
        const double drops = ReceiveBufferDrops() - dropsBefore;
        const double own = OwnCpuSeconds() - ownBefore;
        stop = true;
        for (std::thread& worker : workers) worker.join();

        std::vector<std::uint32_t> latencies;
        std::uint64_t sent = 0;
        for (auto& swarm : swarms) {
            std::vector<std::uint32_t> part = swarm->TakeLatencies();
            latencies.insert(latencies.end(), part.begin(), part.end());
            sent += swarm->Sent();
        }
        std::sort(latencies.begin(), latencies.end());
        auto percentile = [&latencies](double p) {
            // Index p times the size, held to the last element, so 1.0 gives the maximum; the
            // division turns microseconds into milliseconds.
            return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(p * latencies.size()))] / 1000.0;
        };
        const int clients = streaming();
        state.counters["clients"] = clients;
        state.counters["relay_cpu_%_of_a_core"] = 100.0 * cpu / seconds;
        // CPU microseconds per client and second: 0.5 CPU seconds in a 10 s window with 2000
        // clients are 25. The max guards against dividing by zero when nobody joined.
        state.counters["relay_cpu_us_per_client_s"] = 1e6 * cpu / seconds / std::max(1, clients);
        state.counters["states_sent_per_s"] = static_cast<double>(sent) / seconds;
        state.counters["states_delivered_per_s"] = static_cast<double>(latencies.size()) / seconds;
        // A state should reach everyone in the room but its sender, whose own copy Handle skips.
        // With 20 players, 40000 states sent a second should give 760000 deliveries.
        state.counters["delivered_%_of_expected"] =
            sent == 0 ? 0.0 : 100.0 * static_cast<double>(latencies.size()) / (static_cast<double>(sent) * (seats - 1));
        state.counters["system_udp_buffer_drops_per_s"] = drops / seconds;
        // Near 100 the clients themselves cannot keep up, and the latency is theirs as much as the relay's.
        state.counters["client_threads_cpu_%"] = 100.0 * own / seconds / static_cast<double>(swarms.size());
        state.counters["latency_p50_ms"] = percentile(0.50);
        state.counters["latency_p99_ms"] = percentile(0.99);
        state.counters["latency_max_ms"] = percentile(1.0);
        // Only the window counts as the iteration's time, so it stays near 10 seconds in every
        // case; the counters hold the results.
        state.SetIterationTime(seconds);
    }
}

} // namespace

// Rooms, players per room, the relay's state interval in milliseconds, the relay's threads.
BENCHMARK(RelayLoad)
    ->ArgNames({"rooms", "players", "interval_ms", "relay_threads"})
    ->Args({100, 20, 20, 1})
    ->Args({100, 20, 20, 2})
    ->Args({100, 20, 20, 4})
    ->Args({50, 20, 20, 1})
    ->Args({10, 20, 20, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
