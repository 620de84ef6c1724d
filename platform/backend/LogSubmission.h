#pragma once

// The wire contract of the log-submission service, shared by the game's log manager and
// zorvex-backend: its path, the JSON of a submission and of its reply, and how the log text
// travels (a zlib stream at best compression, in standard Base64 with padding).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace backend::logs {

inline constexpr std::string_view SUBMISSION_PATH = "/KVPostService.svc/KVPost/requestlogssubmission";
// The most a submitted log may unpack to: far above what the game keeps (100000 lines), low
// enough that a crafted stream cannot fill the service's memory.
inline constexpr std::size_t MAX_UNPACKED_LOG_BYTES = 32 * 1024 * 1024;

// The JSON body of a submission; its fields are written by name in this order.
struct LogsServiceSubmissionServerRequest {
    std::string projectCode;
    std::string playerId;
    std::string displayName;
    std::string subject;
    std::string body;
    std::string logFileTimeStamp; // UTC of the try, "yyyyMMddHHmmss"
    std::string logs;             // Pack() of the log file's text

    std::string ToJSONString() const;
    // Missing or non-text fields read as ""; nothing when the text is no JSON object.
    static std::optional<LogsServiceSubmissionServerRequest> FromJSONString(std::string_view json);
};

// The service's reply: an empty errorMessage when the submission was stored.
struct LogsServiceSubmissionServerResponse {
    std::string errorMessage;
    LogsServiceSubmissionServerRequest request;

    std::string ToJSONString() const;
    static std::optional<LogsServiceSubmissionServerResponse> FromJSONString(std::string_view json);
};

// The log text as it travels: zlib (RFC 1950) at level 9, then Base64.
std::string Pack(std::string_view text);
// The text back; nothing when the Base64 or the stream is broken or unpacks past maxBytes.
std::optional<std::string> Unpack(std::string_view packed, std::size_t maxBytes = MAX_UNPACKED_LOG_BYTES);

// "yyyyMMddHHmmss" of a Unix time, in UTC.
std::string FormatTimeStamp(long long unixSeconds);

} // namespace backend::logs
