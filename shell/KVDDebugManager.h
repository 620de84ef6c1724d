#pragma once

// Captures every line of the engine's log into KVDDebug, keeps it in "Log.txt" in the data
// folder across runs (rewritten at start, every 60 s, when the game pauses or quits and before
// every submission) and submits it, compressed, to the log service with a subject and a body.

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "shell/LogRequests.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace web {
class WebClient;
}

namespace KVD::Log {

class KVDDebugManager : public KVDSingleton<KVDDebugManager> {
public:
    using Request = Requests::LogsServiceSubmissionRequest;
    using Response = Responses::LogsServiceSubmissionResponse;
    using Callback = std::function<void(const Response&)>;

    static constexpr float INTERVAL = 60.0f;
    static constexpr std::string_view LOG_FILE_NAME = "Log";
    static constexpr int TIMES_TO_RETRY_SEND_LOGS = 4;
    static constexpr std::string_view LOG_FILE_FORMAT = "{0}/{1}.txt";
    static constexpr std::string_view ZIPPED_LOG_FILE_FORMAT = "{0}/{1}.zip";
    static constexpr std::string_view LOG_FILE_TIMESTAMP_FORMAT = "{0:yyyyMMddHHmmss}";

    // The entry limit by platform; this build runs on the desktop (defaultPlatformLimit).
    int defaultPlatformLimit = 100000;

    // Where submissions go when the request names no address: the shipped service, or the log
    // service of the game's backend (online::LinkBootScene sets it from the backend in use or
    // the "LogServiceUrl" of Services.json).
    std::string ServiceURL{GameConstants::LOG_SUBMISSION_URL};
    // The web client to send with; without one the manager makes its own.
    web::WebClient* Web = nullptr;

    KVDDebugManager();
    ~KVDDebugManager() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The engine's log callback (any thread): the line, and for errors, assertions and
    // exceptions the stack trace after it (empty: this engine gives none), each redacted.
    static void HandleLog(std::string_view logString, std::string_view stackTrace, engine::LogType type);

    // Writes the file, packs it and starts the submission: up to TIMES_TO_RETRY_SEND_LOGS tries
    // 1 s apart; exactly one callback (either may be empty) gets the outcome. A reply's
    // errorMessage is passed on for the caller to judge.
    void SendLogs(Request request, Callback successCallback, Callback errorCallback);
    // Writes the file now; false (logged) when it could not be written.
    bool SerializeLogs();
    // Imports the file, when there is one, in front of the entries held.
    void DeserializeLogs();
    void StartLogging();
    void StopLogging();
    void ResumeLogging();
    void StartSerializeLogsRoutine();
    void StopSerializeLogsRoutine();
    void UpdatePlatformLimit();

    const std::filesystem::path& LogFilePath() const { return _internalLogSavePath; }
    int RemainingTryCount() const { return _remainingTryCount; }
    double Timer() const { return _timer; }
    bool IsInitialized() const { return _initialized; }

private:
    engine::Routine SerializeLogsRoutine();
    engine::Routine SubmissionRoutine(Request request, std::string packedLog, Callback successCallback, Callback errorCallback);
    web::WebClient& Client();

    // Summed in double: a float adds up a minute of frames with milliseconds of drift.
    double _timer = 0.0;
    bool _initialized = false;
    int _remainingTryCount = 0;
    std::filesystem::path _internalLogSavePath;
    std::optional<engine::Coroutine> _serializeLogsRoutine;
    std::optional<engine::Log::SubscriptionId> _subscription;
    std::unique_ptr<web::WebClient> ownClient_;
};

} // namespace KVD::Log
