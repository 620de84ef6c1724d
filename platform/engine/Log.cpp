#include "platform/engine/Log.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace engine {

namespace {
// Log state is process-wide by nature (the engine's log); the mutex is the one lock
// the log buffer needs because the web worker threads may log too.
struct LogState {
    std::mutex mutex;
    Log::Handler handler;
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
    return "Log";
}

void Log::SetHandler(Handler handler)
{
    std::lock_guard lock(State().mutex);
    State().handler = std::move(handler);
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
    {
        std::lock_guard lock(State().mutex);
        if (State().echo) {
            std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogTypeName(type).size()),
                         LogTypeName(type).data(), message.c_str());
        }
        handler = State().handler;
    }
    // Called outside the lock so that a handler may log or replace itself.
    if (handler) {
        handler(type, message);
    }
}

void Log::Exception(const std::exception& error)
{
    Write(LogType::Exception, error.what());
}

} // namespace engine
