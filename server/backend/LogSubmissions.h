#pragma once

// The log-submission service: stores the logs the game sends (its contact form and developer
// overlay) and lets the operator list and read them ("zorvex-backend admin list-logs/read-log").

#include "server/backend/Database.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace server {

class ServiceCore;

struct LogSubmissionReply {
    int status = 200;
    std::string body; // the reply's JSON: errorMessage and the request without its log
};

// Checks and stores one submission (the request's JSON body). Any player may send one, logged in
// or not; what is refused is said in the reply's errorMessage with status 400.
LogSubmissionReply SubmitLogs(ServiceCore& core, const std::string& requestBody);

// One line per stored submission, oldest first: id, UTC time, project, player, name and subject.
void ListLogSubmissions(Database& db, std::ostream& out);
// The submission's fields, its body and its log unpacked; false when there is no such id.
bool ReadLogSubmission(Database& db, std::int64_t id, std::ostream& out);

} // namespace server
