/*
 * Turns an event into one line of JSON in memory, then touches the disk: folder, size check with a
 * possible move, append. The file is opened and closed for each event, so no descriptor is held
 * between calls.
 */
#include "platform/services/AnalyticsService.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace services {

std::string_view ResultName(AnalyticsService::Result result)
{
    switch (result) {
    case AnalyticsService::Result::Accepted: return "Accepted";
    case AnalyticsService::Result::InvalidEvent: return "InvalidEvent";
    case AnalyticsService::Result::WriteFailed: return "WriteFailed";
    }
    return "Unknown";
}

AnalyticsService::Result AnalyticsService::SendCustomEvent(std::string_view eventName, const nlohmann::json& parameters)
{
    // A name of 256 bytes passes and one of 257 does not. Null parameters are accepted and written
    // as {}, while arrays and plain values are refused.
    if (eventName.empty() || eventName.size() > 256 || !(parameters.is_null() || parameters.is_object())) {
        return Result::InvalidEvent;
    }
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    nlohmann::ordered_json line;
    line["time"] = fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", std::chrono::time_point_cast<std::chrono::seconds>(now));
    line["event"] = eventName;
    line["parameters"] = parameters.is_null() ? nlohmann::json::object() : parameters;
    // The indent of -1 keeps the event on one line; with "replace", bytes that are not UTF-8
    // become U+FFFD instead of making dump throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // On failure file_size answers the largest uintmax_t, which passes the comparison, so error is
    // tested after it: a first event, with no file yet, moves nothing.
    if (std::filesystem::file_size(FilePath(), error) > MAX_FILE_BYTES && !error) {
        std::filesystem::rename(FilePath(), folder_ / OLD_FILE_NAME, error);
    }
    const int fd = ::open(FilePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Result::WriteFailed;
    const ssize_t written = ::write(fd, text.data(), text.size());
    const bool closed = ::close(fd) == 0;
    return written == static_cast<ssize_t>(text.size()) && closed ? Result::Accepted : Result::WriteFailed;
}

} // namespace services
