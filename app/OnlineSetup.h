#pragma once

// The game's services for one run: the backend the game talks to (the service embedded in the
// game, on a SQLite file of the data folder and a loopback port; a running zorvex-backend given
// by --backend or Services.json; or none with --offline), the relay of online races (embedded
// beside the embedded backend, checking the tokens it signs; or a running zorvex-relay given by
// --relay), and the online services over them.

#include "app/CommandLine.h"

#include <filesystem>
#include <memory>
#include <string>

class OnlineServices;
namespace server {
class BackendService;
}
namespace relay {
class RelayService;
}

namespace app {

// The game's own backend service on a loopback port, on a SQLite file of `dataFolder`, with the
// title data and balance tables the game ships; it signs multiplayer tokens with `secret`, and it
// serves `games` games at once (each keeps its web workers' connections open, and a request on a
// new connection waits while every serving thread holds one). None (and an error logged) when it
// cannot start.
std::unique_ptr<server::BackendService> StartEmbeddedBackend(const std::filesystem::path& dataFolder,
                                                             const std::filesystem::path& assetsDir, const std::string& secret,
                                                             int games = 1);
// A relay on a loopback port that takes the tokens signed with `secret`; none when it cannot start.
std::unique_ptr<relay::RelayService> StartEmbeddedRelay(const std::string& secret);

class OnlineSetup {
public:
    static constexpr const char* DATABASE_FILE = "Backend.sqlite";
    static constexpr const char* SECRET_FILE = "Backend.secret";

    // `folderInUse`: another game holds the data folder, so the embedded service (whose database
    // lives there) does not start and the game plays offline unless --backend names a server.
    OnlineSetup(const Options& options, bool folderInUse);
    ~OnlineSetup();
    OnlineSetup(const OnlineSetup&) = delete;
    OnlineSetup& operator=(const OnlineSetup&) = delete;

    OnlineServices& services() { return *services_; }
    // The embedded service's address; empty when none runs.
    std::string EmbeddedUrl() const;
    // The embedded relay's port; 0 when none runs.
    int EmbeddedRelayPort() const;

private:
    std::unique_ptr<server::BackendService> embedded_;
    std::unique_ptr<relay::RelayService> relay_;
    std::unique_ptr<OnlineServices> services_;
};

} // namespace app
