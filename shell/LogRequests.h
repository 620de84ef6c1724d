#pragma once

// What a caller hands the log manager to submit the captured log (the developer overlay and the
// settings screen's contact form): the project, the service address, who sends it and why.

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

} // namespace KVD::Log::Requests
