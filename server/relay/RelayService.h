#pragma once

// zorvex-relay's network side: one ENet host on one UDP port, serviced on its own thread, with
// the relay's rooms behind it. The standalone binary and the game's embedded relay run this
// same class.

#include "server/relay/Relay.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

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
        std::size_t maxConnections = 4095;
        // How often the relay reads its socket and sends what it must, and how often the cars'
        // states go out: every receiver gets the states of one interval in as few datagrams as
        // they fit, which spares the system a send per state and receiver.
        std::chrono::milliseconds tick{5};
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
    class EnetTransport;
    void Run();

    Settings settings_;
    std::unique_ptr<EnetTransport> transport_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::atomic<std::uint64_t> connections_{0}, rooms_{0}, statesIn_{0}, statesOut_{0};
};

} // namespace relay
