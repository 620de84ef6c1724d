// zorvex-relay: the real-time multiplayer relay as a standalone service (see server/README.md).

#include "platform/backend/MultiplayerToken.h"
#include "server/relay/RelayService.h"
#include "server/ServiceMain.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <thread>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The ranges and defaults in this text are written by hand: they must change together with the
// checks in main and the defaults in RelayService::Settings.
const char* HELP =
    "zorvex-relay: the Zorvex 2 multiplayer relay over ENet (one UDP port).\n"
    "\n"
    "  zorvex-relay --port N --secret-file F [--bind ADDR] [--app-id ID] [--state-interval MS] [--threads N]\n"
    "      serves on ADDR:N (default address 127.0.0.1; port 0 picks a free one); prints\n"
    "      \"zorvex-relay listening on udp://ADDR:PORT\" once it accepts connections.\n"
    "      --secret-file F the backend's multiplayer-token secret (64 hex digits; created when\n"
    "                      missing): give the relay the file the backend signs tokens with\n"
    "      --app-id ID     the application id the tokens are signed for (default zv2-relay)\n"
    "      --state-interval MS how often the cars' states go out to their receivers, together\n"
    "                      (1 to 100, default 20): shorter is quicker, longer costs less\n"
    "      --threads N     threads that read and write the port (1 to 16; default: half the\n"
    "                      processors, at most 4)\n";

// Returns the exit status instead of exiting, so that main can return it directly. A bad command
// line gives 2, while a secret that cannot be loaded gives 1.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "zorvex-relay: %s (see zorvex-relay --help)\n", problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    relay::RelayService::Settings settings;
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into
    // 1. Six processors give 3 threads, sixteen give 4.
    settings.shards = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4);
    // Optional because 0 is a valid request for a free port and cannot also mean that the option
    // was absent.
    std::optional<int> port;
    std::string secretFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Tested before the value check, as help is the one option that takes no value.
        if (option == "--help" || option == "-h") {
            std::fputs(HELP, stdout);
            return 0;
        }
        // Every other option consumes the argument after it, whatever it looks like. This check
        // comes before the name is known, so an unknown option in last place is reported as
        // needing a value. A repeated option keeps its last value.
        if (i + 1 >= arguments.size()) return Usage(fmt::format("{0} needs a value", option));
        const std::string& value = arguments[++i];
        if (option == "--port") {
            int number = -1;
            // from_chars stops at the first character that does not fit, so the end must be
            // compared too: "80x" parses as 80 but is refused. Empty text and numbers too large
            // for an int come back as errors, and "-5" fails the range check.
            const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (problem != std::errc() || end != value.data() + value.size() || number < 0 || number > 65535) {
                return Usage(fmt::format("--port {0} is not a port", value));
            }
            port = number;
        } else if (option == "--secret-file") {
            secretFile = value;
        } else if (option == "--bind") {
            settings.bindAddress = value;
        } else if (option == "--state-interval") {
            int number = 0;
            const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (problem != std::errc() || end != value.data() + value.size() || number < 1 || number > 100) {
                return Usage(fmt::format("--state-interval {0} is not 1 to 100 milliseconds", value));
            }
            settings.stateInterval = std::chrono::milliseconds(number);
        } else if (option == "--threads") {
            int number = 0;
            const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), number);
            // The upper limit of 16 lies within the 64 shards that Start accepts, so the number
            // given here is used unchanged.
            if (problem != std::errc() || end != value.data() + value.size() || number < 1 || number > 16) {
                return Usage(fmt::format("--threads {0} is not 1 to 16", value));
            }
            settings.shards = number;
        } else if (option == "--app-id") {
            if (value.empty()) return Usage("--app-id needs an id");
            settings.relay.appId = value;
        } else {
            return Usage(fmt::format("unknown option {0}", option));
        }
    }
    if (!port) return Usage("--port N is required");
    if (secretFile.empty()) return Usage("--secret-file F is required");
    settings.port = *port;

    std::string error;
    // Loaded before the service exists, so a bad secret file ends the program without opening a
    // port.
    std::optional<std::string> secret = backend::LoadOrCreateSecret(secretFile, error);
    if (!secret) {
        std::fprintf(stderr, "zorvex-relay: %s\n", error.c_str());
        return 1;
    }
    settings.relay.secret = std::move(*secret);

    // Declared outside the two functions below because both capture it by reference: the first
    // builds the service in place, and the second stops that same object.
    std::optional<relay::RelayService> service;
    return server::ServeUntilStopped(
        "zorvex-relay",
        [&] {
            // The settings are moved into the service, so this function is good for one call.
            service.emplace(std::move(settings));
            // Start's 0 becomes an empty string. On success Address uses the bound port, so asking
            // for port 0 still shows the one that was picked.
            return service->Start() == 0 ? std::string() : "udp://" + service->Address();
        },
        [&] { service->Stop(); });
}
