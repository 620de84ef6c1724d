#pragma once

// zorvex-backend's HTTP service: the accounts and logins, title and per-player data, statistics
// and leaderboards, content downloads, multiplayer tokens and the social provider, over one
// SQLite file. The standalone binary and the game's embedded mode run this same class.

#include "server/backend/ServiceCore.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace server {

class BackendService {
public:
    // Opens the database (DatabaseError when it cannot).
    explicit BackendService(ServiceConfig config);
    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    // Binds and starts serving on its own threads; returns the port, or 0 when the address or
    // port cannot be bound.
    int Start();
    // Waits for the requests being served, then stops. Also done by the destructor.
    void Stop();

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string Url() const;

private:
    void AddRoutes();

    ServiceCore core_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    std::atomic<bool> listenerDone_{false};
    int port_ = 0;
    int listenSocket_ = -1;
};

} // namespace server
