/*
 * Decides at start-up whether the game plays offline, against a given backend, or against a
 * backend and relay run inside this process, and builds OnlineServices from that decision. The
 * OnlineSetup constructor merges command line options with stored settings, starts the embedded
 * services if no backend URL is set, logs the outcome and hands the settings over. Both embedded
 * services get the same secret, so the relay can check what the backend signs.
 */
#include "app/OnlineSetup.h"
#include "app/AssetsFolder.h"
#include "online/OnlineServices.h"
#include "platform/backend/MultiplayerToken.h"
#include "platform/engine/Log.h"
#include "platform/services/ServiceSettings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "server/backend/BackendService.h"
#include "server/relay/RelayService.h"
#include "shell/ApplicationManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace app {

// Returns null, after logging, when the service throws or gets no port, so callers need only test
// the pointer.
std::unique_ptr<server::BackendService> StartEmbeddedBackend(const std::filesystem::path& dataFolder, const std::filesystem::path& assetsDir,
                                                      const std::string& secret, int games)
{
    constexpr int THREADS_PER_GAME = 4;
    server::ServiceConfig config;
    config.databaseFile = dataFolder / OnlineSetup::DATABASE_FILE;
    // Threads grow with the number of games served: 3 games give 12, and 0 or a negative count
    // still gives 4.
    config.threads = THREADS_PER_GAME * std::max(1, games);
    config.secret = secret;
    const std::string version(ApplicationManager::APPLICATION_VERSION);
    for (const char* table : {"AIDriverSettings", "TimeTrialTimes"}) {
        // The version is part of the key only. The file itself is read from the tables folder
        // without it, so a new version number changes the key but needs no moved files.
        config.contentFiles[fmt::format("{0}/{1}.csv", version, table)] = assetsDir / "tables" / fmt::format("{0}.csv", table);
    }
    const storage::ReadOutcome title = storage::ReadTextFile(assetsDir / "backend" / "TitleData.json");
    // With exceptions switched off, malformed JSON gives a discarded value that fails is_object,
    // and the backend starts without default title data.
    const nlohmann::json values = nlohmann::json::parse(title.text, nullptr, false);
    if (values.is_object()) {
        for (const auto& [key, value] : values.items()) {
            // Only string values are taken: "5" in quotes is kept, a bare 5 is skipped.
            if (value.is_string()) config.defaultTitleData[key] = value.get<std::string>();
        }
    }
    try {
        auto service = std::make_unique<server::BackendService>(std::move(config));
        if (service->Start() == 0) {
            engine::Log::Error("The embedded backend cannot listen on a loopback port.");
            return nullptr;
        }
        return service;
    } catch (const std::exception& failure) {
        engine::Log::Error("The embedded backend cannot start: {0}", failure.what());
        return nullptr;
    }
}

// Returns null if no port could be opened. Unlike the backend's start, exceptions are not caught
// here and reach the caller.
std::unique_ptr<relay::RelayService> StartEmbeddedRelay(const std::string& secret)
{
    relay::RelayService::Settings settings;
    settings.relay.secret = secret;
    auto service = std::make_unique<relay::RelayService>(std::move(settings));
    if (service->Start() == 0) {
        engine::Log::Error("The embedded multiplayer relay cannot listen on a loopback port.");
        return nullptr;
    }
    return service;
}

namespace {

// "HOST:PORT" as the command line checked it.
net::RelayClient::Settings RelayAt(const std::string& address)
{
    net::RelayClient::Settings settings;
    // The last colon is the separator, so "localhost:5055" becomes host "localhost" and port 5055.
    const std::size_t colon = address.rfind(':');
    settings.host = address.substr(0, colon);
    settings.port = std::stoi(address.substr(colon + 1));
    return settings;
}

} // namespace

OnlineSetup::OnlineSetup(const Options& options, bool folderInUse)
{
    const std::filesystem::path assetsDir = AssetsFolder();
    const std::filesystem::path dataFolder = storage::DataFolder();
    const services::ServiceSettings stored = services::ServiceSettings::Load(dataFolder);
    OnlineSettings settings;
    // Either source can force offline play; a stored offline flag also wins over a backend URL on
    // the command line.
    settings.offline = options.offline || stored.Offline;
    settings.socialFirstName = stored.SocialFirstName;
    settings.logServiceUrl = stored.LogServiceUrl;
    settings.socialDialogCancels = stored.SocialDialogCancels;
    settings.bidstackKey = stored.BidstackKey;
    settings.advertyKey = stored.AdvertyKey;
    settings.anzuKey = stored.AnzuKey;
    if (!settings.offline) {
        // The command line's URL replaces the stored one whenever it is given. If the result is
        // empty, an embedded backend is the next choice.
        settings.backendUrl = options.backendUrl.value_or(stored.BackendUrl);
        // The embedded backend keeps its database and secret in the data folder, so with the
        // folder already in use the game goes offline instead of starting one there.
        if (settings.backendUrl.empty() && folderInUse) {
            settings.offline = true;
        } else if (settings.backendUrl.empty()) {
            std::string problem;
            if (std::optional<std::string> secret = backend::LoadOrCreateSecret(dataFolder / SECRET_FILE, problem)) {
                embedded_ = StartEmbeddedBackend(dataFolder, assetsDir, *secret);
                if (embedded_) settings.backendUrl = embedded_->Url();
                // An embedded relay is started only beside a running embedded backend, whose
                // secret it shares, and only if no relay address was given.
                if (embedded_ && !options.relayAddress) relay_ = StartEmbeddedRelay(*secret);
            } else {
                engine::Log::Error("The embedded backend cannot start: {0}", problem);
            }
        }
        if (options.relayAddress) {
            settings.relay = RelayAt(*options.relayAddress);
        } else if (relay_) {
            // Only the port is set for the embedded relay; the host stays at the default of the
            // relay settings.
            settings.relay.port = relay_->Port();
        }
    }
    if (settings.offline) {
        engine::Log::Message("Playing offline: no backend.");
    } else if (settings.backendUrl.empty()) {
        engine::Log::Warning("No backend could be started; playing offline.");
    } else {
        engine::Log::Message("Backend at {0}{1}.", settings.backendUrl, embedded_ ? " (embedded)" : "");
        if (settings.relay.port == 0) {
            engine::Log::Warning("No multiplayer relay: online races need --relay HOST:PORT beside a running backend.");
        } else {
            engine::Log::Message("Multiplayer relay at {0}:{1}{2}.", settings.relay.host, settings.relay.port, relay_ ? " (embedded)" : "");
        }
    }
    // Comes last because the settings are moved away here, while the log lines above still read
    // them.
    services_ = std::make_unique<OnlineServices>(std::move(settings), dataFolder);
}

// The web client stops before the services it talks to.
OnlineSetup::~OnlineSetup()
{
    // The explicit resets fix the order as services, relay, backend, whatever order the members
    // are declared in.
    services_.reset();
    relay_.reset();
    embedded_.reset();
}

// Empty when no embedded backend runs, including when the game uses one given by URL.
std::string OnlineSetup::EmbeddedUrl() const { return embedded_ ? embedded_->Url() : std::string(); }

// Reports the embedded relay only: 0 when there is none, even if a relay address was given.
int OnlineSetup::EmbeddedRelayPort() const { return relay_ ? relay_->Port() : 0; }

} // namespace app
