#pragma once

// A real zorvex-backend for a test: started on a free loopback port with a database in a fresh
// temporary folder, stopped (SIGTERM) when the object goes away. Kill() ends it at once
// (SIGKILL) and Restart() starts it again on the same database.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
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
        int output[2];
        ASSERT_EQ(::pipe(output), 0);
        std::vector<std::string> command = {ZORVEX_BACKEND_BINARY, "--db", database().string(), "--port", "0"};
        command.insert(command.end(), extra_.begin(), extra_.end());
        pid_ = ::fork();
        if (pid_ == 0) {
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
        // The first line names the address: "zorvex-backend listening on http://127.0.0.1:PORT".
        std::string line;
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
        const std::size_t at = line.find("http://");
        ASSERT_NE(at, std::string::npos) << "zorvex-backend did not start: " << line;
        url_ = line.substr(at, line.find('\n', at) - at);
    }

    std::vector<std::string> extra_;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::string url_;
};

} // namespace testing_support
