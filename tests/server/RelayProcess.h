#pragma once

// A real zorvex-relay for a test: started on a free loopback port with a fresh secret file in a
// temporary folder, stopped (SIGTERM) when the object goes away; tokens signed with its secret.

#include "platform/backend/MultiplayerToken.h"
#include "platform/net/Protocol.h"

#include "tests/server/ServiceProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class RelayProcess {
public:
    RelayProcess()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-relay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        std::string error;
        secret_ = backend::LoadOrCreateSecret(folder_ / "relay.secret", error).value_or(std::string());
        EXPECT_FALSE(secret_.empty()) << error;
        Start();
    }
    ~RelayProcess()
    {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    int port() const { return port_; }
    const std::string& secret() const { return secret_; }
    std::filesystem::path secretFile() const { return folder_ / "relay.secret"; }

    // A token of the backend's form for the account, valid for an hour unless told otherwise.
    std::string Token(const std::string& account, std::int64_t lifetimeSeconds = 3600,
                      std::string_view appId = net::DEFAULT_APP_ID) const
    {
        return backend::IssueMultiplayerToken(secret_, account, std::time(nullptr) + lifetimeSeconds, appId);
    }

    void Stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    void Start()
    {
        StartedService started =
            StartService({ZORVEX_RELAY_BINARY, "--port", "0", "--secret-file", secretFile().string()}, "udp://");
        pid_ = started.pid;
        ASSERT_FALSE(started.address.empty()) << "zorvex-relay did not start: " << started.output;
        port_ = std::stoi(started.address.substr(started.address.rfind(':') + 1));
    }

    std::filesystem::path folder_;
    std::string secret_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace testing_support
