#pragma once

// The relay the game's online races run on: one embedded in the game on a loopback port (the
// default, for local play), which checks tokens with the secret the embedded backend signs them
// with, or a running zorvex-relay given by --relay HOST:PORT.

#include "app/CommandLine.h"
#include "platform/net/RelayClient.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
}
namespace relay {
class RelayService;
}

namespace app {

class MultiplayerRelay {
public:
    // The embedded backend's token secret in the data folder, shared with the embedded relay.
    static constexpr const char* SECRET_FILE = "Backend.secret";

    explicit MultiplayerRelay(const Options& options);
    ~MultiplayerRelay();
    MultiplayerRelay(const MultiplayerRelay&) = delete;
    MultiplayerRelay& operator=(const MultiplayerRelay&) = delete;

    // Where the game connects.
    const net::RelayClient::Settings& settings() const { return settings_; }
    bool embedded() const { return embedded_ != nullptr; }
    // The embedded relay's secret (empty for a running one).
    const std::string& secret() const { return secret_; }

private:
    net::RelayClient::Settings settings_;
    std::unique_ptr<relay::RelayService> embedded_;
    std::string secret_;
};

// Adds the multiplayer manager and screens to the boot scene (playing on the relay) and the
// stand-in for the backend account's token hand-over.
void LinkMultiplayer(engine::GameObject& managers, const MultiplayerRelay& relay, const Options& options);

} // namespace app
