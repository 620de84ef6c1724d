/*
 * Takes in log submissions, stores them and prints the stored ones. A submission is parsed,
 * checked field by field and only then written through the core's write queue, while the two
 * reading functions use the connection they are given. A failed check is thrown as a Refusal,
 * which SubmitLogs turns into a 400 reply. The log stays packed in the table: it is unpacked once
 * to prove that it can be read, and again when it is printed.
 */
#include "server/backend/LogSubmissions.h"

#include "platform/backend/LogSubmission.h"
#include "server/backend/ServiceCore.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace server {

namespace logs = backend::logs;

namespace {

// The limits count bytes, so text with multi-byte characters reaches them with fewer characters.
constexpr std::size_t MAX_PROJECT_CODE_BYTES = 16;
constexpr std::size_t MAX_PLAYER_BYTES = 64;
constexpr std::size_t MAX_SUBJECT_BYTES = 256;
constexpr std::size_t MAX_BODY_BYTES = 16 * 1024;

// Not derived from std::exception, so a handler for that type would not catch it; checks that
// throw it belong inside the try block of SubmitLogs.
struct Refusal {
    std::string message;
};

void Check(bool ok, std::string message)
{
    if (!ok) throw Refusal{std::move(message)};
}

void CheckLength(const std::string& value, const char* field, std::size_t maxBytes)
{
    Check(value.size() <= maxBytes, fmt::format("Field {0}: at most {1} bytes.", field, maxBytes));
}

// Looks at length and digits only, not at whether the digits form a real date.
bool IsTimeStamp(std::string_view text)
{
    return text.size() == 14 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes the request by value, so clearing its log leaves the caller's request whole.
LogSubmissionReply Reply(int status, std::string errorMessage, logs::LogsServiceSubmissionServerRequest request)
{
    request.logs.clear(); // the log is not sent back
    logs::LogsServiceSubmissionServerResponse response{std::move(errorMessage), std::move(request)};
    return {status, response.ToJSONString()};
}

} // namespace

LogSubmissionReply SubmitLogs(ServiceCore& core, const std::string& requestBody)
{
    std::optional<logs::LogsServiceSubmissionServerRequest> parsed = logs::LogsServiceSubmissionServerRequest::FromJSONString(requestBody);
    // Nothing was parsed, so an empty request is echoed in the reply.
    if (!parsed) return Reply(400, "The request is not a JSON object.", {});
    const logs::LogsServiceSubmissionServerRequest& request = *parsed;
    // The first failed check ends the rest, so a reply names one problem. Unpacking comes last,
    // after the cheaper checks on size and form.
    try {
        // IsPlainToken holds for an empty text, hence the separate test for emptiness.
        Check(!request.projectCode.empty() && IsPlainToken(request.projectCode), "Field projectCode: letters and digits.");
        CheckLength(request.projectCode, "projectCode", MAX_PROJECT_CODE_BYTES);
        CheckLength(request.playerId, "playerId", MAX_PLAYER_BYTES);
        CheckLength(request.displayName, "displayName", MAX_PLAYER_BYTES);
        CheckLength(request.subject, "subject", MAX_SUBJECT_BYTES);
        CheckLength(request.body, "body", MAX_BODY_BYTES);
        Check(IsTimeStamp(request.logFileTimeStamp), "Field logFileTimeStamp: 14 digits, yyyyMMddHHmmss.");
        // The unpacked text is dropped; only the fact that unpacking worked matters here.
        Check(logs::Unpack(request.logs).has_value(),
              fmt::format("Field logs: not a Base64 zlib stream of at most {0} bytes.", logs::MAX_UNPACKED_LOG_BYTES));
    } catch (const Refusal& refusal) {
        return Reply(400, refusal.message, request);
    }
    // The job can use the request by reference because Run returns only after the change is
    // stored.
    core.writes().Run([&](Database& db) {
        db.Prepare("INSERT INTO log_submissions(received, project_code, player_id, display_name, subject, body, log_time_stamp, logs) "
                   "VALUES(?, ?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, NowSeconds())
            .Bind(2, request.projectCode)
            .Bind(3, request.playerId)
            .Bind(4, request.displayName)
            .Bind(5, request.subject)
            .Bind(6, request.body)
            .Bind(7, request.logFileTimeStamp)
            .BindBlob(8, request.logs)
            .Run();
        return 0;
    });
    return Reply(200, "", request);
}

void ListLogSubmissions(Database& db, std::ostream& out)
{
    Query rows = db.Prepare("SELECT id, received, project_code, player_id, display_name, subject FROM log_submissions ORDER BY id");
    while (rows.Step()) {
        out << fmt::format("{0}\t{1}\t{2}\t{3}\t{4}\t{5}\n", rows.Int(0), logs::FormatTimeStamp(rows.Int(1)), rows.Text(2), rows.Text(3),
                           rows.Text(4), rows.Text(5));
    }
}

bool ReadLogSubmission(Database& db, std::int64_t id, std::ostream& out)
{
    Query row = db.Prepare("SELECT received, project_code, player_id, display_name, subject, body, log_time_stamp, logs "
                           "FROM log_submissions WHERE id = ?");
    row.Bind(1, id);
    // Nothing has been written to the stream yet when the id is unknown.
    if (!row.Step()) return false;
    // Result columns count from 0, unlike bound parameters, which count from 1. Column 5, the
    // body, is skipped here and gets its own section below.
    out << fmt::format("Submission: {0}\nReceived: {1}\nProject: {2}\nPlayer: {3}\nName: {4}\nSubject: {5}\nLog time: {6}\n",
                       id, logs::FormatTimeStamp(row.Int(0)), row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Text(6));
    out << "Body:\n" << row.Text(5) << "\n";
    // Stored only after it unpacked, so it unpacks again.
    out << "Log:\n" << logs::Unpack(row.Text(7)).value_or("") ;
    return true;
}

} // namespace server
