/*
 * Plays an online session on one machine: it starts a backend and a relay in this process,
 * launches the game binary once per client as a headless child, and judges the run from the
 * children's exit codes and logs. RunMpSimCommand leads the steps: ParseRequest fills the request,
 * HostScript and GuestScript turn it into screen actions, Launch starts a child on its own folder,
 * AwaitClients collects the exit codes and ReadLog extracts what a client was told. The scripts
 * meet through player names and screen texts, so these must match on both sides.
 */
#include "app/MpSimCommand.h"

#include "app/AssetsFolder.h"
#include "app/CommandArguments.h"
#include "app/OnlineSetup.h"

#include "foundation/GameConstants.h"
#include "platform/backend/MultiplayerToken.h"
#include "server/backend/BackendService.h"
#include "server/relay/RelayService.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace app {

namespace {

namespace fs = std::filesystem;
using GameConstants::CarTypes;
using GameConstants::Tracks;

struct SimRequest {
    int clients = 2;
    Tracks track = Tracks::CushinPushin;
    CarTypes car = CarTypes::SuperLateModel;
    int laps = 1;
    std::uint32_t seed = 1;
    int races = 2;
    bool fast = false; // the races unpaced, as fast as the processors allow
};

// Returns an error message, or an empty string when the arguments were usable. After an error the
// request holds what was read up to then.
std::string ParseRequest(const std::vector<std::string>& arguments, SimRequest& request)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--fast") {
            request.fast = true;
            continue;
        }
        if (i + 1 >= arguments.size()) return name + " needs a value";
        const std::string& value = arguments[++i];
        // Parsed before the name is looked at; a track or car name simply yields none here, and
        // the numeric options test for that. ParseWhole reads a long long, so the range checks
        // come before the casts to narrower types.
        const auto number = ParseWhole(value);
        if (name == "--clients") {
            if (!number || *number < 2 || *number > 20) return "--clients is 2 to 20, not '" + value + "'";
            request.clients = static_cast<int>(*number);
        } else if (name == "--track") {
            const auto track = zorvex::EnumFromName<Tracks>(value);
            if (!track) return "unknown track '" + value + "' (tracks: " + MemberList<Tracks>() + ")";
            request.track = *track;
        } else if (name == "--car") {
            const auto car = zorvex::EnumFromName<CarTypes>(value);
            if (!car) return "unknown car class '" + value + "' (classes: " + MemberList<CarTypes>() + ")";
            request.car = *car;
        } else if (name == "--laps") {
            if (!number || *number < 1 || *number > 100) return "--laps is 1 to 100, not '" + value + "'";
            request.laps = static_cast<int>(*number);
        } else if (name == "--seed") {
            if (!number || *number < 0 || *number > 0xFFFFFFFFll) return "--seed needs a whole number of 0 or more, not '" + value + "'";
            request.seed = static_cast<std::uint32_t>(*number);
        } else if (name == "--races") {
            if (!number || *number < 1 || *number > 10) return "--races is 1 to 10, not '" + value + "'";
            request.races = static_cast<int>(*number);
        } else {
            return "unknown argument '" + name + "'";
        }
    }
    return {};
}

// The names count from 1, the host. The same text is stored as the player's name, awaited in the
// waiting room, used to find the race in the lobby and searched for in the logs, so a change here
// reaches all four.
std::string PlayerName(int client) { return fmt::format("Sim Driver {0}", client); }

constexpr const char* kScreens = "UIManager/ScreensCanvas/";

// What every client does from the start of a race: the loading handshake with the others, then
// the computer drives it to the finish (in real time, or as fast as it can), then it waits for
// everyone to finish and, but after the last race, votes to race again. After the last race every
// guest ends its session once it has seen everyone finish, well within the restart countdown
// (players still in the room would race again), and the host, which is told every finish first,
// stays until it is alone: a guest is never left alone before its results saw the last finisher.
// (The host's vote button may never be usable then: the last guest can leave before its results
// refresh.)
std::string RaceScript(const SimRequest& request, bool host)
{
    std::string script;
    const std::string results = fmt::format("{0}EndOfRaceUI/Background", kScreens);
    // With two races a guest votes after race 1 and ends its session after race 2; the host votes
    // after race 1 and in race 2 waits for the text that says too few players are left. With one
    // race nobody votes.
    for (int race = 1; race <= request.races; ++race) {
        script += fmt::format("# race {0}\nwait-hidden {1}LoadingScreenUI/Background 300\n", race, kScreens);
        script += request.fast ? "wait-screen EndOfRace 3600\n" : fmt::format("wait-shown {0} 3600\n", results);
        if (race == request.races && host) {
            script += fmt::format("wait-text 900 {0}/VoteRestartButton/Text = Not enough players to restart\n", results);
            continue;
        }
        // The button becoming usable stands for everyone having finished, so a guest waits for it
        // after the last race too, although it then ends its session instead of voting.
        script += fmt::format("wait-interactable {0}/VoteRestartButton 900\n", results);
        if (race < request.races) {
            // Waiting for the loading screen to appear matters: the next round begins by waiting
            // for it to be hidden, which would hold at once if the screen were not up yet.
            script += fmt::format("click {0}/VoteRestartButton\nwait-shown {1}LoadingScreenUI/Background 300\n", results, kScreens);
        } else {
            script += fmt::format("click {0}/EndSessionButton\nwait-hidden {0} 60\n", results);
        }
    }
    return script;
}

// From the home screen to the lobby, as a player does once the game is online (the menu's
// blocker stands over its buttons until then).
std::string HomeToLobby()
{
    std::string s = "wait-screen HomeScreen 30\ncomputer-drives\n";
    s += fmt::format("click {0}HomeScreenUI/Background/MultiplayerButton\n", kScreens);
    s += fmt::format("wait-hidden {0}NoInternetConnectionBlocker 120\n", kScreens);
    s += fmt::format("click {0}MultiplayerMenuUI/Background/JoinGameButton\n", kScreens);
    return s;
}

// The first client: the race from the lobby's shortcut with the stored choices, started once
// every other client is in and ready.
std::string HostScript(const SimRequest& request)
{
    std::string s = HomeToLobby();
    s += fmt::format("wait-text 60 {0}MultiPlayerLobbyUI/Background/LobbyStatusText = No races available. Create one!\n", kScreens);
    s += fmt::format("click {0}MultiPlayerLobbyUI/Background/CreateRaceShortcutButton\n", kScreens);
    s += "expect-screen RaceSetup\n";
    s += fmt::format("wait-shown {0}RaceSetupUI/Background/RaceNameSection 5\n", kScreens);
    s += fmt::format("click {0}RaceSetupUI/Background/StartRaceButton\n", kScreens);
    const std::string room = fmt::format("{0}MultiPlayerWaitingRoomUI/Background", kScreens);
    // The host counts among the players: with 3 clients the text to wait for is "17/20 slots
    // left". The loop below starts at 2 because the host does not wait for itself.
    s += fmt::format("wait-text 120 {0}/WaitingRoomInfo/SlotsLeftText = {1}/20 slots left\n", room, 20 - request.clients);
    for (int client = 2; client <= request.clients; ++client) {
        s += fmt::format("wait-text 120 {0}/PlayerList/Viewport/Content/{1}/StatusText = Ready\n", room, PlayerName(client));
    }
    s += fmt::format("click {0}/StartRaceButton\n", room);
    s += fmt::format("wait-shown {0}LoadingScreenUI/Background 30\n", kScreens);
    return s + RaceScript(request, true);
}

// Every other client: the first client's race from the lobby's list, joined and marked ready.
std::string GuestScript(const SimRequest& request)
{
    const std::string row = fmt::format("{0}MultiPlayerLobbyUI/Background/LobbyElementsScrollView/Viewport/Content/1 : {1}'s Race",
                                        kScreens, PlayerName(1));
    std::string s = HomeToLobby();
    s += fmt::format("wait-shown {0} 120\nclick {0}\n", row);
    s += fmt::format("click {0}MultiPlayerLobbyUI/Background/JoinGameButton\n", kScreens);
    s += fmt::format("wait-shown {0}MultiPlayerWaitingRoomUI/Background/SetReadyButton 60\n", kScreens);
    s += fmt::format("click {0}MultiPlayerWaitingRoomUI/Background/SetReadyButton\n", kScreens);
    s += fmt::format("wait-shown {0}LoadingScreenUI/Background 300\n", kScreens);
    return s + RaceScript(request, false);
}

// The stored choices of a player past the first-time flow: its name and the online race set-up.
std::string Preferences(const SimRequest& request, int client)
{
    // laps must already be at the online minimum or above; RunMpSimCommand raises it before
    // calling this. Track and car are stored by enumeration name, the same form ParseRequest
    // accepts.
    const nlohmann::json prefs = {
        {"Settings",
         {{"PlayerName", PlayerName(client)}, {"LastSeenNewsId", "7SkinStoreRelease"}, {"MultiplayerLapCount", request.laps}}},
        {"Cars", {{"MultiplayerCarType", std::string(zorvex::EnumName(request.car))}}},
        {"Tracks", {{"MultiplayerTrack", std::string(zorvex::EnumName(request.track))}}},
    };
    return prefs.dump();
}

// pid is above 0 from a successful launch until AwaitClients has reaped the process, and -1
// otherwise. exitCode starts at -1, so a client that never started counts as failed, as does one
// stopped at the time limit, which gets 124.
struct Client {
    int number = 0;
    pid_t pid = -1;
    fs::path folder;
    int exitCode = -1;
};

// The game binary at `self` as a separate process on its data folder, its report and log in files.
std::optional<pid_t> Launch(const fs::path& self, const Client& client, const std::vector<std::string>& arguments)
{
    // An inherited ZORVEX_DATA_DIR is left out before the client's own is added, so the child sees
    // a single value, its own folder.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("ZORVEX_DATA_DIR=")) environment.emplace_back(*entry);
    }
    environment.push_back("ZORVEX_DATA_DIR=" + client.folder.string());
    std::vector<char*> envp;
    // These pointers lead into the strings, so the list must be complete first: a later push_back
    // could move the strings and leave the pointers dangling. The same holds for argv, and both
    // arrays need their closing null.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvText{self.string()};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argvText) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string report = (client.folder / "report.txt").string();
    const std::string log = (client.folder / "log.txt").string();
    // Standard output becomes report.txt, whose last lines are quoted when a client fails, and
    // standard error becomes log.txt, which ReadLog analyses. Standard input is /dev/null, so the
    // children do not compete for the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, and takes a path
    // without searching PATH, so an empty self fails here.
    const int failed = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return std::nullopt;
    return pid;
}

// Waits for every client, at most `limit`; the ones still running then are stopped.
void AwaitClients(std::vector<Client>& clients, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Counts entries, including one that has no process, so the count cannot reach 0 after a
    // failed launch. The caller then passes a limit of 0, which skips this loop and goes straight
    // to stopping the clients.
    std::size_t running = clients.size();
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
        for (Client& client : clients) {
            if (client.pid <= 0) continue;
            int status = 0;
            // WNOHANG makes waitpid return 0 for a child still running, so one slow client does
            // not hold up the others. A successful call also reaps the child, after which its pid
            // must not be used again.
            if (::waitpid(client.pid, &status, WNOHANG) == client.pid) {
                // A normal exit keeps its code; a child ended by a signal gets 128 plus the
                // signal's number, so signal 11 gives 139.
                client.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
                client.pid = -1;
                --running;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (Client& client : clients) {
        if (client.pid <= 0) continue;
        ::kill(client.pid, SIGTERM);
        int status = 0;
        ::waitpid(client.pid, &status, 0);
        client.pid = -1;
        client.exitCode = 124;
    }
}

// One race as a client's log tells it.
struct RaceReport {
    std::vector<std::string> loadingStates;
    std::string spawnSlot = "-";
    std::string finishOrder;
    std::vector<std::string> remoteStates;
};

// Returns the text after from, up to the next to. Without from it is empty, and without to it runs
// to the end of the line: "GridPos: 4 on track" with "GridPos: " and " on" gives "4".
std::string Between(const std::string& line, std::string_view from, std::string_view to)
{
    const std::size_t start = line.find(from);
    if (start == std::string::npos) return {};
    const std::size_t begin = start + from.size();
    const std::size_t end = line.find(to, begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Walks the log once and files each line of interest under the race in progress. The list begins
// with one empty report and gains one at each restart line, so a missing or empty log still gives
// one report, with no finish order.
std::vector<RaceReport> ReadLog(const fs::path& file, const std::string& nickname)
{
    std::vector<RaceReport> races(1);
    std::ifstream in(file);
    // The closing tag is part of the match, so "Sim Driver 1" does not pick up lines about "Sim
    // Driver 10".
    const std::string own = fmt::format("<b>{0}</b> updated CustomProps", nickname);
    for (std::string line; std::getline(in, line);) {
        // Taken afresh for each line, since emplace_back can move the reports and invalidate an
        // older reference.
        RaceReport& race = races.back();
        if (line.find("Restarting race here...") != std::string::npos) {
            races.emplace_back();
        } else if (line.find(own) != std::string::npos) {
            // An update without a loading state gives an empty string and is skipped. Immediate
            // repeats collapse, so A, A, B, A is kept as A, B, A.
            const std::string state = Between(line, "Loading State: <b>", "</b>");
            if (!state.empty() && (race.loadingStates.empty() || race.loadingStates.back() != state)) race.loadingStates.push_back(state);
        } else if (line.find("SpawnMyCar: Spawning at GridPos: ") != std::string::npos) {
            race.spawnSlot = Between(line, "GridPos: ", " on");
        } else if (line.find("Finish order: ") != std::string::npos) {
            race.finishOrder = Between(line, "Finish order: ", "\n");
        } else if (line.find("Remote car states of ") != std::string::npos) {
            race.remoteStates.push_back(Between(line, "Remote car states of ", "\n"));
        }
    }
    return races;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : std::string(separator)) + part;
    return text;
}

std::string LastLines(const fs::path& file, std::size_t count)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // With 20 lines and a count of 15 the copy starts at index 5; the comparison keeps the
    // unsigned subtraction from wrapping when the file is shorter.
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    return Joined(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()), "\n");
}

} // namespace

// Returns 2 for unusable arguments, 1 when the set-up, a client or the comparison of finish orders
// fails, and 0 otherwise. The services must run until AwaitClients has returned, since the clients
// are given their addresses.
int RunMpSimCommand(const std::vector<std::string>& arguments)
{
    SimRequest request;
    if (std::string error = ParseRequest(arguments, request); !error.empty()) {
        std::fprintf(stderr, "zorvex mp-sim: %s\n", error.c_str());
        return 2;
    }
    std::string folderName = (fs::temp_directory_path() / "zorvex-mp-sim-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the buffer must be writable, and it holds the
    // folder's real name only after this call.
    if (!::mkdtemp(folderName.data())) {
        std::fprintf(stderr, "zorvex mp-sim: cannot make a working folder in %s\n", fs::temp_directory_path().c_str());
        return 1;
    }
    const fs::path work = folderName;
    std::string problem;
    // Each step needs the one before: no secret means no backend, and no backend means no relay,
    // so the single test of relayService covers all three.
    const std::optional<std::string> secret = backend::LoadOrCreateSecret(work / OnlineSetup::SECRET_FILE, problem);
    std::unique_ptr<server::BackendService> backendService =
        secret ? StartEmbeddedBackend(work, AssetsFolder(), *secret, request.clients) : nullptr;
    std::unique_ptr<relay::RelayService> relayService = backendService ? StartEmbeddedRelay(*secret) : nullptr;
    if (!relayService) {
        std::fprintf(stderr, "zorvex mp-sim: the backend and relay cannot start%s%s\n", problem.empty() ? "" : ": ", problem.c_str());
        fs::remove_all(work);
        return 1;
    }
    if (request.laps < GameConstants::MIN_MULTIPLAYER_LAP_VALUE) {
        std::printf("mp-sim: an online race has at least %d laps (the race set-up offers no fewer): racing %d\n",
                    GameConstants::MIN_MULTIPLAYER_LAP_VALUE, GameConstants::MIN_MULTIPLAYER_LAP_VALUE);
        request.laps = GameConstants::MIN_MULTIPLAYER_LAP_VALUE;
    }
    std::printf("mp-sim: %d clients, %s, %s, %d laps, seed %u, %d races%s; backend %s, relay 127.0.0.1:%d\n", request.clients,
                std::string(zorvex::EnumName(request.track)).c_str(), std::string(zorvex::EnumName(request.car)).c_str(), request.laps,
                request.seed, request.races, request.fast ? ", unpaced" : "", backendService->Url().c_str(), relayService->Port());
    std::fflush(stdout);

    std::error_code noSelf;
    // Resolves to the running binary, so the clients are the same program. On failure the path is
    // empty and the first Launch fails.
    const fs::path self = fs::read_symlink("/proc/self/exe", noSelf);
    std::vector<Client> clients;
    bool launched = true;
    for (int number = 1; number <= request.clients && launched; ++number) {
        Client client;
        client.number = number;
        client.folder = work / fmt::format("client-{0}", number);
        fs::create_directories(client.folder);
        // Each temporary stream is closed at the end of its statement, so the files are complete
        // before Launch starts the child that uses them.
        std::ofstream(client.folder / "PlayerPrefs.json") << Preferences(request, number);
        std::ofstream(client.folder / "run.script") << (number == 1 ? HostScript(request) : GuestScript(request));
        // The seed differs by client: with --seed 7 the host gets 7 and the second client 8.
        const std::vector<std::string> gameArguments{"--assets",
                                                     AssetsFolder().string(),
                                                     "--headless",
                                                     "--seed",
                                                     std::to_string(request.seed + static_cast<std::uint32_t>(number) - 1),
                                                     "--backend",
                                                     backendService->Url(),
                                                     "--relay",
                                                     fmt::format("127.0.0.1:{0}", relayService->Port()),
                                                     "--script",
                                                     (client.folder / "run.script").string()};
        const std::optional<pid_t> pid = Launch(self, client, gameArguments);
        if (!pid) {
            std::fprintf(stderr, "zorvex mp-sim: client %d cannot start\n", number);
            launched = false;
        } else {
            client.pid = *pid;
        }
        // A client that failed to start is added too, so it appears in the report; launched then
        // ends the loop.
        clients.push_back(client);
    }
    AwaitClients(clients, std::chrono::seconds(launched ? 1800 : 0));

    bool held = launched;
    std::vector<std::vector<RaceReport>> reports;
    for (const Client& client : clients) {
        reports.push_back(ReadLog(client.folder / "log.txt", PlayerName(client.number)));
        std::printf("---- client %d: %s%s (exit %d)\n", client.number, PlayerName(client.number).c_str(), client.number == 1 ? ", host" : "",
                    client.exitCode);
        for (std::size_t race = 0; race < reports.back().size(); ++race) {
            const RaceReport& r = reports.back()[race];
            std::printf("  race %zu%s: loading states %s; grid slot %s; finish order %s\n", race + 1, race > 0 ? " (after the vote)" : "",
                        Joined(r.loadingStates, " ").c_str(), r.spawnSlot.c_str(), r.finishOrder.empty() ? "-" : r.finishOrder.c_str());
            for (const std::string& stream : r.remoteStates) std::printf("    remote car states of %s\n", stream.c_str());
        }
        if (client.exitCode != 0) {
            held = false;
            std::printf("  its script: %s\n  the last of its log:\n%s\n", LastLines(client.folder / "report.txt", 3).c_str(),
                        LastLines(client.folder / "log.txt", 15).c_str());
        }
    }
    // Every client was told one finish order per race.
    bool agreed = true;
    for (int race = 0; race < request.races; ++race) {
        std::optional<std::string> order;
        bool same = true;
        // The first client's order is the reference. An empty order never counts as agreement, and
        // a client with too few reports is treated as having been told nothing: "A, B" twice
        // agrees, "A, B" and an empty order do not.
        for (const auto& report : reports) {
            const std::string told = race < static_cast<int>(report.size()) ? report[static_cast<std::size_t>(race)].finishOrder : "";
            if (!order) order = told;
            if (told.empty() || told != *order) same = false;
        }
        agreed = agreed && same;
        const std::string verdict = same && order ? "every client was told the finish order " + *order : "the clients disagree";
        std::printf("race %d: %s\n", race + 1, verdict.c_str());
    }
    std::fflush(stdout);
    // The services are stopped before the working folder, which the backend was given, can be
    // removed; the relay, started last, goes first.
    relayService.reset();
    backendService.reset();
    // A failed session keeps its clients' folders (scripts, reports, logs) for a look.
    if (held && agreed) {
        fs::remove_all(work);
    } else {
        std::printf("the clients' folders are kept in %s\n", work.c_str());
    }
    return held && agreed ? 0 : 1;
}

} // namespace app
