/*
 * Captures the engine's log messages, mirrors them to a file and posts that file to a log service
 * on request. While the component is enabled, HandleLog puts each redacted message into the shared
 * KVDDebug buffer; a coroutine rewrites the file from it at intervals, as do pausing and quitting.
 * The first start imports the existing file, so the log continues from the previous run. SendLogs
 * saves, reads back and packs the file, then SubmissionRoutine posts it until one try succeeds or
 * none are left.
 */
#include "shell/KVDDebugManager.h"

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/web/WebClient.h"
#include "shell/KVDDebug.h"

#include <fmt/format.h>

#include <chrono>
#include <memory>

namespace KVD::Log {

namespace logs = backend::logs;

namespace {

// Ends the last entry with a newline too, which SplitLines reads back without adding an empty
// entry.
std::string JoinLines(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries) {
        text += entry;
        text += '\n';
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Empty lines inside the text are kept: a, a blank line and b give three entries. The loop
    // stops at the end of the text, so a final newline adds none.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Why a try failed, empty when the service answered 2xx.
std::string ErrorText(const web::Response& reply)
{
    // The client's own error takes precedence over any status. Otherwise a 503 whose body parses
    // with the message "busy" gives "HTTP 503: busy", and an unreadable body gives just "HTTP
    // 503".
    if (!reply.error.empty()) return reply.error;
    if (reply.status >= 200 && reply.status < 300) return {};
    const auto answer = logs::LogsServiceSubmissionServerResponse::FromJSONString(reply.body);
    if (answer && !answer->errorMessage.empty()) return fmt::format("HTTP {0}: {1}", reply.status, answer->errorMessage);
    return fmt::format("HTTP {0}", reply.status);
}

long long UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

KVDDebugManager::KVDDebugManager() = default;
KVDDebugManager::~KVDDebugManager()
{
    // Covers destruction while still subscribed; after OnDisable the subscription is empty and
    // nothing is removed twice.
    if (_subscription) engine::Log::Unsubscribe(*_subscription);
}

void KVDDebugManager::Awake()
{
    KVDSingleton<KVDDebugManager>::Awake();
    _timer = 0.0;
    _initialized = false;
    // Loading and saving both use this path, so it has to be set before logging starts.
    _internalLogSavePath =
        fmt::format(fmt::runtime(LOG_FILE_FORMAT), storage::DataFolder().string(), LOG_FILE_NAME);
}

void KVDDebugManager::OnEnable()
{
    // A second subscription would record each message twice.
    if (_subscription) return;
    // The engine's callback carries no stack trace, so the trace passed on is empty.
    _subscription = engine::Log::Subscribe([](engine::LogType type, const std::string& message) { HandleLog(message, "", type); });
}

void KVDDebugManager::OnDisable()
{
    if (!_subscription) return;
    engine::Log::Unsubscribe(*_subscription);
    _subscription.reset();
}

void KVDDebugManager::Start()
{
    // A resume that came before Start has already begun logging; starting again would import the
    // file on top of the same entries.
    if (_initialized) return;
    StartLogging();
    _initialized = true;
    UpdatePlatformLimit();
}

void KVDDebugManager::OnApplicationPause(bool paused)
{
    if (paused) {
        // The system may end a paused application without another call, so the file is written
        // now.
        StopLogging();
    } else if (_initialized) {
        ResumeLogging();
    } else {
        StartLogging();
        _initialized = true;
    }
}

void KVDDebugManager::OnApplicationQuit() { StopLogging(); }

// Redacts before storing, so the buffer, and the file and submissions made from it, get the
// replaced text.
void KVDDebugManager::HandleLog(std::string_view logString, std::string_view stackTrace, engine::LogType type)
{
    const bool withTrace = type == engine::LogType::Error || type == engine::LogType::Assert || type == engine::LogType::Exception;
    if (withTrace) {
        KVDDebug::AppendLogEntries(RedactLogText(logString), RedactLogText(stackTrace));
    } else {
        KVDDebug::AppendLogEntry(RedactLogText(logString));
    }
}

void KVDDebugManager::UpdatePlatformLimit() { KVDDebug::SetLimit(defaultPlatformLimit); }

bool KVDDebugManager::SerializeLogs()
{
    // Writes the whole buffer each time, not just the new entries. Mode 0600 limits reading and
    // writing to the file's owner.
    const storage::WriteOutcome written = storage::WriteFileAtomic(_internalLogSavePath, JoinLines(KVDDebug::Entries()),
                                                                   storage::FileOps::Posix(), 0600);
    // While subscribed, this message enters the buffer as well, so the next save that works
    // includes it.
    if (!written) engine::Log::Error("Failed serializing logs. Exception: {0}", written.error);
    return written.ok;
}

void KVDDebugManager::DeserializeLogs()
{
    const storage::ReadOutcome read = storage::ReadTextFile(_internalLogSavePath);
    // If nothing can be read, the buffer stays as it is. Otherwise the old lines go ahead of those
    // already logged in this run.
    if (read.status == storage::ReadOutcome::Status::Read) KVDDebug::ImportOldEntries(SplitLines(read.text));
}

void KVDDebugManager::StartLogging()
{
    // Loading has to come first: a save before it would overwrite the previous run's log unread.
    DeserializeLogs();
    KVDDebug::TrimEntriesToLimit();
    SerializeLogs();
    StartSerializeLogsRoutine();
}

void KVDDebugManager::StopLogging()
{
    StopSerializeLogsRoutine();
    SerializeLogs();
}

void KVDDebugManager::ResumeLogging()
{
    // Does not load the file, because the buffer still holds its entries and an import would
    // double them.
    SerializeLogs();
    StartSerializeLogsRoutine();
}

void KVDDebugManager::StartSerializeLogsRoutine()
{
    // Two routines running at once would both advance _timer and save too often.
    StopSerializeLogsRoutine();
    _timer = 0.0;
    _serializeLogsRoutine = StartCoroutine(SerializeLogsRoutine());
}

void KVDDebugManager::StopSerializeLogsRoutine()
{
    if (_serializeLogsRoutine) _serializeLogsRoutine->Stop();
    _serializeLogsRoutine.reset();
}

engine::Routine KVDDebugManager::SerializeLogsRoutine()
{
    while (true) {
        co_await engine::NextFrame();
        // Unscaled: the pause menu stops game time, not the log.
        _timer += engine::Time::unscaledDeltaTime();
        if (_timer >= INTERVAL) {
            // Subtracting keeps the overshoot: if the interval were 10 and the timer 10.3, the
            // next round would start at 0.3.
            _timer -= INTERVAL;
            SerializeLogs();
        }
    }
}

web::WebClient& KVDDebugManager::Client()
{
    // A client supplied from outside wins; otherwise one is created at first need and kept for
    // later requests.
    if (Web) return *Web;
    if (!ownClient_) ownClient_ = std::make_unique<web::WebClient>(1);
    return *ownClient_;
}

void KVDDebugManager::SendLogs(Request request, Callback successCallback, Callback errorCallback)
{
    // A URL in the request takes precedence over the component's own.
    if (request.serviceURL.empty()) request.serviceURL = ServiceURL;
    if (!SerializeLogs()) {
        // Nothing could be packed: the caller hears of it rather than waiting for an answer.
        if (errorCallback) errorCallback({"The log file could not be written.", request});
        return;
    }
    // Packs what was actually saved, so entries logged after the save are not in the submission.
    const storage::ReadOutcome file = storage::ReadTextFile(_internalLogSavePath);
    if (file.status != storage::ReadOutcome::Status::Read) {
        if (errorCallback) errorCallback({"The log file could not be read.", request});
        return;
    }
    std::string packed = logs::Pack(file.text);
    engine::Log::Message("Logs: Serialized and sending logs now.");
    StartCoroutine(SubmissionRoutine(std::move(request), std::move(packed), std::move(successCallback), std::move(errorCallback)));
}

// The parameters are taken by value because the coroutine goes on after SendLogs has returned.
engine::Routine KVDDebugManager::SubmissionRoutine(Request request, std::string packedLog, Callback successCallback,
                                                   Callback errorCallback)
{
    _remainingTryCount = TIMES_TO_RETRY_SEND_LOGS;
    engine::Log::Message("Logs: Preparing request");
    std::string lastError;
    while (_remainingTryCount > 0) {
        // Counted down before the try, so the number logged on failure is the tries left: starting
        // from 3, the first failure reports 2.
        --_remainingTryCount;
        logs::LogsServiceSubmissionServerRequest body;
        body.projectCode = request.projectCode;
        body.playerId = request.playerId;
        body.displayName = request.playerDisplayName;
        body.subject = request.subject;
        body.body = request.body;
        // The body is rebuilt for each try, so the time stamp is that of the try, while the packed
        // log stays the same.
        body.logFileTimeStamp = logs::FormatTimeStamp(UnixNow());
        body.logs = packedLog;
        web::Request http;
        http.method = "POST";
        http.url = request.serviceURL;
        http.headers = {{"Content-Type", "application/json"}};
        http.body = body.ToJSONString();
        // The callback shares ownership of this slot, so a late reply still has somewhere to go if
        // the coroutine has been destroyed.
        auto reply = std::make_shared<std::optional<web::Response>>();
        Client().Send(std::move(http), [reply](const web::Response& response) { *reply = response; });
        engine::Log::Message("Logs: Sending request now.");
        while (!reply->has_value()) co_await engine::WaitForSecondsRealtime(0.1f);

        const std::string error = ErrorText(**reply);
        if (error.empty()) {
            engine::Log::Message("Logs submitted successfully");
            _remainingTryCount = 0;
            if (successCallback) {
                // A 2xx status already counts as success, so an unreadable body changes only the
                // text handed over.
                const auto answer = logs::LogsServiceSubmissionServerResponse::FromJSONString((*reply)->body);
                successCallback({answer ? answer->errorMessage : "The log service's reply could not be read.", request});
            }
            co_return;
        }
        engine::Log::Error("Logs: Error submitting logs - {0} - Try: {1}", error, _remainingTryCount);
        lastError = error;
        // Waits in real time, so a stopped game clock does not hold up the next try. The last
        // failure waits too before it is reported.
        co_await engine::WaitForSecondsRealtime(1.0f);
    }
    // Reached only when no try succeeded, since success leaves by co_return; the two callbacks
    // never both run for one submission.
    if (errorCallback) errorCallback({lastError, request});
}

} // namespace KVD::Log
