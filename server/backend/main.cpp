// zorvex-backend: the game backend as a standalone service (see server/README.md).

#include "platform/backend/MultiplayerToken.h"
#include "server/backend/Admin.h"
#include "server/backend/BackendService.h"
#include "server/ServiceMain.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* HELP =
    "zorvex-backend: the Zorvex 2 game backend over HTTP and SQLite.\n"
    "\n"
    "  zorvex-backend --db FILE --port N [--content DIR] [--secret-file F] [--bind ADDR] [--threads N]\n"
    "      serves on ADDR:N (default address 127.0.0.1; port 0 picks a free one); prints\n"
    "      \"zorvex-backend listening on http://ADDR:PORT\" once it accepts requests.\n"
    "      --content DIR   content files by key under DIR (DIR/1.0.0/AIDriverSettings.csv), and\n"
    "                      DIR/TitleData.json (an object of texts) for title data not set yet\n"
    "      --secret-file F the multiplayer-token secret (64 hex digits; created when missing);\n"
    "                      default FILE.secret beside the database\n"
    "\n";

// Accepts a whole decimal int or nothing: "80a" stops before the end, "" and "+80" give no number,
// and 99999999999 is out of range. A minus sign does parse, so callers check the lower bound
// themselves.
std::optional<int> Number(const std::string& text)
{
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Returns 2, the exit code for a bad command line, so that main can report and leave in one
// statement; failures found after the options are read return 1.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "zorvex-backend: %s (see zorvex-backend --help)\n", problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Must come before the option loop, which would refuse "admin". The word itself is not passed
    // on.
    if (!arguments.empty() && arguments[0] == "admin") {
        return server::RunAdmin(std::vector<std::string>(arguments.begin() + 1, arguments.end()), std::cout, std::cerr);
    }
    server::ServiceConfig config;
    // Optional because 0 is a valid port and so cannot stand for a missing option.
    std::optional<int> port;
    std::string secretFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            std::fputs(HELP, stdout);
            std::fputs(server::AdminHelp().c_str(), stdout);
            return 0;
        }
        // Help is the one option without a value and is handled above; from here each option
        // consumes the argument after it.
        if (i + 1 >= arguments.size()) return Usage(fmt::format("{0} needs a value", option));
        const std::string& value = arguments[++i];
        if (option == "--db") {
            config.databaseFile = value;
        } else if (option == "--port") {
            port = Number(value);
            if (!port || *port < 0 || *port > 65535) return Usage(fmt::format("--port {0} is not a port", value));
        } else if (option == "--content") {
            config.contentDirectory = value;
        } else if (option == "--secret-file") {
            secretFile = value;
        } else if (option == "--bind") {
            config.bindAddress = value;
        } else if (option == "--threads") {
            const std::optional<int> threads = Number(value);
            if (!threads || *threads < 1 || *threads > 256) return Usage(fmt::format("--threads {0} is not 1 to 256", value));
            config.threads = *threads;
        } else {
            return Usage(fmt::format("unknown option {0}", option));
        }
    }
    if (config.databaseFile.empty()) return Usage("--db FILE is required");
    if (!port) return Usage("--port N is required");
    config.port = *port;

    std::string error;
    // Derived only once --db is known to be present: game.db gives game.db.secret.
    const std::filesystem::path secretPath = secretFile.empty() ? config.databaseFile.string() + ".secret" : secretFile;
    std::optional<std::string> secret = backend::LoadOrCreateSecret(secretPath, error);
    if (!secret) {
        std::fprintf(stderr, "zorvex-backend: %s\n", error.c_str());
        return 1;
    }
    config.secret = std::move(*secret);
    if (config.contentDirectory) {
        const std::filesystem::path titleFile = *config.contentDirectory / "TitleData.json";
        // A file that cannot be opened is passed over, so a content directory may do without title
        // data.
        if (std::ifstream in(titleFile); in) {
            // The false makes a syntax error yield a discarded value instead of an exception, so
            // one check below covers both broken JSON and JSON of another type.
            nlohmann::json title = nlohmann::json::parse(in, nullptr, false);
            if (title.is_discarded() || !title.is_object()) {
                std::fprintf(stderr, "zorvex-backend: %s is not a JSON object\n", titleFile.c_str());
                return 1;
            }
            for (const auto& [key, value] : title.items()) {
                // Values that are not texts are skipped without a message.
                if (value.is_string()) config.defaultTitleData[key] = value.get<std::string>();
            }
        }
    }

    // Writing to a connection the peer has closed raises SIGPIPE, which by default ends the
    // process; when it is ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Lives outside the two lambdas, as one creates the service and the other stops it.
    std::optional<server::BackendService> service;
    return server::ServeUntilStopped(
        "zorvex-backend",
        [&] {
            // Moves config away, so this lambda can do its work only once.
            service.emplace(std::move(config));
            return service->Start() == 0 ? std::string() : service->Url();
        },
        [&] { service->Stop(); });
}
