/*
 * Settles which relay the game connects to and passes the result to the multiplayer manager and
 * the sign-in component. The constructor either takes the address from the options or starts a
 * relay inside this process, and LinkMultiplayer then reads the settings and secret it left
 * behind.
 */
#include "app/MultiplayerRelay.h"

#include "app/InterimMultiplayerSignIn.h"
#include "online/MultiplayerBoot.h"
#include "platform/engine/Engine.h"
#include "platform/backend/MultiplayerToken.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "server/relay/RelayService.h"

namespace app {

MultiplayerRelay::MultiplayerRelay(const Options& options)
{
    if (options.relayAddress) {
        const std::string& address = *options.relayAddress;
        // Splits at the last colon, so "localhost:5055" gives host "localhost" and port 5055. The
        // text must end in a colon and a number, as std::stoi throws when it finds no digits.
        const std::size_t colon = address.rfind(':');
        settings_.host = address.substr(0, colon);
        settings_.port = std::stoi(address.substr(colon + 1));
        return;
    }
    std::string error;
    std::optional<std::string> secret = backend::LoadOrCreateSecret(storage::DataFolder() / SECRET_FILE, error);
    if (!secret) {
        engine::Log::Error("The embedded multiplayer relay cannot start: {0}", error);
        return;
    }
    secret_ = *secret;
    relay::RelayService::Settings service;
    // The service gets a copy, so secret() can still hand the same value to the sign-in.
    service.relay.secret = secret_;
    embedded_ = std::make_unique<relay::RelayService>(std::move(service));
    const int port = embedded_->Start();
    // Port 0 means the start failed; dropping the service makes embedded() return false.
    if (port == 0) {
        engine::Log::Error("The embedded multiplayer relay cannot listen on a loopback port.");
        embedded_.reset();
        return;
    }
    settings_.host = "127.0.0.1";
    settings_.port = port;
}

// Defined here because the header only forward-declares RelayService, and unique_ptr needs the
// complete type to delete it.
MultiplayerRelay::~MultiplayerRelay() = default;

void LinkMultiplayer(engine::GameObject& managers, const MultiplayerRelay& relay, const Options& options)
{
    online::AddMultiplayer(managers, relay.settings());
    auto& signIn = engine::GameObject::Create("InterimMultiplayerSignIn", &managers.transform()).AddComponent<InterimMultiplayerSignIn>();
    signIn.backendUrl = options.backendUrl.value_or(std::string());
    signIn.embeddedRelaySecret = relay.secret();
}

} // namespace app
