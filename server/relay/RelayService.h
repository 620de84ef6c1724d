#pragma once

// zorvex-relay's network side: one UDP port, read and written by one or more shard threads (each
// an ENet host on the port; the system spreads the clients over them), with the relay's rooms on
// a thread of their own behind them. The standalone binary and the game's embedded relay run
// this same class.

#include "server/relay/Relay.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace relay {

struct RelayCountersSnapshot {
    std::uint64_t connections = 0;
    std::uint64_t rooms = 0;
    std::uint64_t statesIn = 0;
    std::uint64_t statesOut = 0;
};

class RelayService {
public:
    struct Settings {
        std::string bindAddress = "127.0.0.1";
        int port = 0; // 0 picks a free port
        // Connections per shard.
        std::size_t maxConnections = 4095;
        // Threads that read and write the port: the sends are most of a full room's cost.
        int shards = 1;
        // How often the cars' states go out: every room's states of one interval leave together,
        // in as few datagrams as they fit, which spares the system a send per state and receiver.
        std::chrono::milliseconds stateInterval{20};
        RelayConfig relay;
    };

    explicit RelayService(Settings settings);
    ~RelayService();
    RelayService(const RelayService&) = delete;
    RelayService& operator=(const RelayService&) = delete;

    // Binds and starts serving on its own thread; the port, or 0 when it cannot be bound.
    int Start();
    // Disconnects everyone and stops. Also done by the destructor.
    void Stop();

    int Port() const { return port_; }
    // "127.0.0.1:PORT"
    std::string Address() const;
    RelayCountersSnapshot Counters() const;

private:
    class Shard;
    class ShardTransport;
    struct Inbound;
    void RunRooms();
    // The rooms' work: what came in, then the lobbies' lists and, when due, the states.
    void HandleInbound(std::vector<Inbound>& received);
    void RoomsTick();
    // With one shard its thread runs the rooms too.
    bool RoomsOnShard() const { return shards_.size() == 1; }

    Settings settings_;
    std::vector<std::unique_ptr<Shard>> shards_;
    std::unique_ptr<ShardTransport> transport_;
    std::unique_ptr<Relay> relay_;
    std::chrono::steady_clock::time_point nextStates_;
    std::thread rooms_thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    // What the shards received, for the rooms' thread.
    std::mutex inboundMutex_;
    std::condition_variable inboundReady_;
    std::vector<Inbound> inbound_;
    std::atomic<std::uint64_t> connections_{0}, rooms_{0}, statesIn_{0}, statesOut_{0};
};

} // namespace relay
