#pragma once

// The end of a service binary's main, shared by zorvex-backend and zorvex-relay: SIGINT and
// SIGTERM are blocked first (the service's threads inherit the mask), then the service starts,
// announces "NAME listening on ADDRESS" on standard output, and stops after the first of them.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace server {

// start returns the address it listens on, or an empty text when it cannot listen; the exit code.
inline int ServeUntilStopped(const char* name, const std::function<std::string()>& start, const std::function<void()>& stop)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        const std::string address = start();
        if (address.empty()) {
            std::fprintf(stderr, "%s: cannot listen on the address and port given\n", name);
            return 1;
        }
        std::printf("%s listening on %s\n", name, address.c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        stop();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", name, failure.what());
        return 1;
    }
    return 0;
}

} // namespace server
