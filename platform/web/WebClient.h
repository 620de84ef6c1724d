#pragma once

// Web requests: libcurl on worker threads, each reply handed back on the main thread in the
// frame's BeginFrame phase.
//
// Delivery is deterministic on the virtual clock: a reply is delivered exactly
// VIRTUAL_CLOCK_REPLY_FRAMES frames after the frame that sent it, the main thread waiting at that
// frame for one that has not arrived yet, so a headless run gives the same frames whatever the
// machine's speed. On the real clock a reply is delivered at the first frame after it arrived.
// Either way a request ends: the timeout (real time) turns a silent server into an error reply.

#include "platform/engine/Engine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace web {

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout{10000};
};

struct Response {
    long status = 0;     // the HTTP status; 0 when no reply came
    std::string error;   // why no reply came; empty when one did
    bool timedOut = false;
    std::map<std::string, std::string> headers; // names as the server sent them
    std::string body;

    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
    // A header by name, any letter case; nullptr when absent.
    const std::string* Header(std::string_view name) const;
};

class WebClient {
public:
    static constexpr int VIRTUAL_CLOCK_REPLY_FRAMES = 2;
    using Callback = std::function<void(const Response&)>;

    explicit WebClient(int workers = 2);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Queues the request; onDone runs on the main thread once, in a later frame.
    void Send(Request request, Callback onDone);
    // Delivers a reply made here, on the same schedule as a sent request's (a call refused
    // before any request is answered in a later frame, never inside the call).
    void Answer(Response response, Callback onDone);
    // Delivers the replies that are due (the frame system calls it; public for tests).
    void DeliverReplies();
    std::size_t RepliesOutstanding() const { return pending_.size(); }

    // Requests sent through any client since start-up (tests count them).
    static std::uint64_t RequestsSent();

private:
    struct Exchange {
        Request request;
        Response response;
        bool done = false;
    };
    struct Outstanding {
        std::shared_ptr<Exchange> exchange;
        Callback onDone;
        int dueFrame = 0;
    };

    void Work();
    void Perform(void* curl, Exchange& exchange);

    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Exchange>> queue_;
    std::atomic<bool> stopping_{false};

    std::deque<Outstanding> pending_; // main thread only, in sending order
    engine::SystemHandle system_;
};

} // namespace web
