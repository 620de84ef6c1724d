#pragma once

// What a caller hands the log manager to submit the captured log (the developer overlay and the
// settings screen's contact form): the project, the service address, who sends it and why; and
// what it gets back. The JSON the service speaks is platform/backend/LogSubmission.h.

#include "platform/backend/LogSubmission.h"

#include <string>

namespace KVD::Log::Requests {

struct LogsServiceSubmissionRequest {
    std::string projectCode;
    std::string serviceURL; // empty: the log manager's configured address
    std::string playerId;
    std::string playerDisplayName;
    std::string subject;
    std::string body;
};

using backend::logs::LogsServiceSubmissionServerRequest;

} // namespace KVD::Log::Requests

namespace KVD::Log::Responses {

using backend::logs::LogsServiceSubmissionServerResponse;

// Handed to the caller: the service's error text (or why no reply came), and its own request.
struct LogsServiceSubmissionResponse {
    std::string errorMessage;
    Requests::LogsServiceSubmissionRequest request;
};

} // namespace KVD::Log::Responses
