#pragma once

// A real zorvex-backend for a test: started on a free loopback port with a database in a fresh
// temporary folder, stopped (SIGTERM) when the object goes away. Kill() ends it at once
// (SIGKILL) and Restart() starts it again on the same database.

#include "tests/server/ServiceProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline int RunProcess(const std::vector<std::string>& command)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BackendProcess {
public:
    // extraArguments follow "--db FILE --port 0".
    explicit BackendProcess(std::vector<std::string> extraArguments = {}) : extra_(std::move(extraArguments))
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-backend-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        Start();
    }
    ~BackendProcess()
    {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    const std::string& url() const { return url_; }
    std::filesystem::path database() const { return folder_ / "backend.db"; }
    const std::filesystem::path& folder() const { return folder_; }

    // "zorvex-backend admin --db <database> ARGS..."; the exit code.
    int Admin(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {ZORVEX_BACKEND_BINARY, "admin", "--db", database().string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunProcess(command);
    }

    void Kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    void Stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    void Restart()
    {
        Stop();
        Start();
    }

private:
    void Start()
    {
        std::vector<std::string> command = {ZORVEX_BACKEND_BINARY, "--db", database().string(), "--port", "0"};
        command.insert(command.end(), extra_.begin(), extra_.end());
        // The first line names the address: "zorvex-backend listening on http://127.0.0.1:PORT".
        StartedService started = StartService(command, "http://");
        pid_ = started.pid;
        ASSERT_FALSE(started.address.empty()) << "zorvex-backend did not start: " << started.output;
        url_ = started.address;
    }

    std::vector<std::string> extra_;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::string url_;
};

} // namespace testing_support
