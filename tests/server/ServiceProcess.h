#pragma once

// A service binary started for a test: its standard output is read up to the line that names
// its address ("zorvex-relay listening on udp://127.0.0.1:PORT"), and it ends with the test
// process, also when the test crashes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct StartedService {
    pid_t pid = -1;
    std::string address; // from the scheme on ("udp://127.0.0.1:PORT"); empty when it did not start
    std::string output;  // what it printed first
};

inline StartedService StartService(const std::vector<std::string>& command, std::string_view scheme)
{
    StartedService started;
    int output[2];
    if (::pipe(output) != 0) return started;
    started.pid = ::fork();
    if (started.pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string& line = started.output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{output[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    if (const std::size_t at = line.find(scheme); at != std::string::npos) {
        started.address = line.substr(at, line.find('\n', at) - at);
    }
    return started;
}

} // namespace testing_support
