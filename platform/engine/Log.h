#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's five log kinds; the game has no levels of its own beyond these.
enum class LogType { Log, Warning, Error, Assert, Exception };

std::string_view LogTypeName(LogType type);

// The engine's log. Messages are fmt format strings ("{0}" placeholders).
// Subscribers receive every message (the shell's log capture is one); a test's handler is a
// slot of its own; an optional echo writes each line with its level to standard error.
class Log {
public:
    using Handler = std::function<void(LogType, const std::string& message)>;
    using SubscriptionId = int;

    // Replaces the one handler (tests catch the log with it); an empty handler removes it.
    static void SetHandler(Handler handler);
    // Adds a subscriber beside the handler; any thread may log, so it must be thread-safe.
    static SubscriptionId Subscribe(Handler handler);
    static void Unsubscribe(SubscriptionId id);
    // Echo every line as "[Level] message" to standard error (headless runs).
    static void SetEchoToStderr(bool echo);
    static bool EchoToStderr();

    static void Write(LogType type, std::string message);

    template <typename... Args>
    static void Message(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogType::Log, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogType::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogType::Error, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Assert(bool condition, fmt::format_string<Args...> format, Args&&... args)
    {
        if (!condition) {
            Write(LogType::Assert, fmt::format(format, std::forward<Args>(args)...));
        }
    }
    static void Exception(const std::exception& error);
};

} // namespace engine
