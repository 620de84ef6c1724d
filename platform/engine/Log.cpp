/*
 * Passes each message to an optional stderr echo, then the subscribers, then the single handler.
 * The settings live in one shared state behind a mutex, and Write copies the callbacks under that
 * lock but runs them after releasing it. The callbacks run on the thread that logged.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {
// Log state is process-wide by nature (the engine's log); the mutex is the one lock
// the log buffer needs because the web worker threads may log too.
struct LogState {
    std::mutex mutex;
    Log::Handler handler;
    std::vector<std::pair<Log::SubscriptionId, Log::Handler>> subscribers;
    // Ids only count up, so an old id never removes a later subscriber.
    Log::SubscriptionId nextId = 1;
    bool echo = false;
};

LogState& State()
{
    static LogState state;
    return state;
}
} // namespace

std::string_view LogTypeName(LogType type)
{
    switch (type) {
    case LogType::Log: return "Log";
    case LogType::Warning: return "Warning";
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Exception: return "Exception";
    }
    // Reached only by a value outside the enum.
    return "Log";
}

void Log::SetHandler(Handler handler)
{
    std::lock_guard lock(State().mutex);
    State().handler = std::move(handler);
}

Log::SubscriptionId Log::Subscribe(Handler handler)
{
    std::lock_guard lock(State().mutex);
    const SubscriptionId id = State().nextId++;
    State().subscribers.emplace_back(id, std::move(handler));
    return id;
}

void Log::Unsubscribe(SubscriptionId id)
{
    std::lock_guard lock(State().mutex);
    // A Write that has already copied the list can still call this subscriber after Unsubscribe
    // returns, so whatever it captures must outlive such calls.
    std::erase_if(State().subscribers, [id](const auto& subscriber) { return subscriber.first == id; });
}

void Log::SetEchoToStderr(bool echo)
{
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

bool Log::EchoToStderr()
{
    std::lock_guard lock(State().mutex);
    return State().echo;
}

void Log::Write(LogType type, std::string message)
{
    Handler handler;
    std::vector<Handler> subscribers;
    {
        std::lock_guard lock(State().mutex);
        if (State().echo) {
            // The precision bounds the print because a string_view need not end in a null.
            // Printing under the lock keeps echoed lines in the order their writers took it.
            std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogTypeName(type).size()),
                         LogTypeName(type).data(), message.c_str());
        }
        handler = State().handler;
        for (const auto& subscriber : State().subscribers) subscribers.push_back(subscriber.second);
    }
    // Called outside the lock so that a handler may log or replace itself.
    for (const Handler& subscriber : subscribers) subscriber(type, message);
    // Calling an empty std::function throws, so a removed handler is skipped.
    if (handler) {
        handler(type, message);
    }
}

void Log::Exception(const std::exception& error)
{
    Write(LogType::Exception, error.what());
}

} // namespace engine
