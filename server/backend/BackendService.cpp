#include "server/backend/BackendService.h"

#include "server/backend/ContentStore.h"
#include "server/backend/LogSubmissions.h"
#include "server/backend/Routes.h"
#include "server/backend/SocialProvider.h"
#include "platform/backend/LogSubmission.h"

#include <fmt/format.h>
#include <httplib.h>

#include <cstdio>
#include <sys/socket.h>
#include <mutex>

namespace server {

namespace {

void LogLine(const std::string& line)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "zorvex-backend: %s\n", line.c_str());
}

void SendJson(httplib::Response& response, int status, const nlohmann::json& body)
{
    response.status = status;
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

std::string_view StatusText(int http)
{
    switch (http) {
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 500: return "InternalServerError";
    default: return "Error";
    }
}

void SendError(httplib::Response& response, const ApiError& error)
{
    const int http = HttpCodeOf(error.number);
    SendJson(response, http,
             {{"code", http},
              {"status", StatusText(http)},
              {"error", protocol::ErrorName(error.number)},
              {"errorCode", static_cast<int>(error.number)},
              {"errorMessage", error.message},
              {"errorDetails", error.details}});
}

// Runs one handler: refusals become error replies; anything else is logged (never the request's
// body, which may hold secrets) and answered as an internal error.
template <class Body>
void Guarded(const httplib::Request& request, httplib::Response& response, Body&& body)
{
    try {
        body();
    } catch (const ApiError& error) {
        SendError(response, error);
    } catch (const std::exception& error) {
        LogLine(fmt::format("{0} {1} failed: {2}", request.method, request.path, error.what()));
        SendError(response, ApiError{ErrorNumber::InternalServerError, "The service failed; try again later.", {}});
    }
}

} // namespace

BackendService::BackendService(ServiceConfig config) : core_(std::move(config)), http_(std::make_unique<httplib::Server>())
{
    const int threads = std::max(1, core_.config().threads);
    // The library owns the pool it is given.
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http_->set_payload_max_length(protocol::MAX_REQUEST_BYTES);
    // The library listens with a backlog of 5, which drops connections when dozens of players
    // connect at once: the socket is remembered here and listened on again with a deep queue.
    http_->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listenSocket_ = socket;
    });
    http_->set_keep_alive_max_count(100);
    http_->set_tcp_nodelay(true);
    AddRoutes();
}

BackendService::~BackendService() { Stop(); }

void BackendService::AddRoutes()
{
    for (RouteTable table : {AccountRoutes(), DataRoutes(), StatisticRoutes(), SocialProviderRoutes()}) {
        for (auto& [path, handler] : table) {
            http_->Post(std::string(path), [this, handler = std::move(handler)](const httplib::Request& request,
                                                                                 httplib::Response& response) {
                Guarded(request, response, [&] {
                    Call call{core_, request, ParseBody(request), core_.pool().Acquire()};
                    SendJson(response, 200, {{"code", 200}, {"status", "OK"}, {"data", handler(call)}});
                });
            });
        }
    }
    // The log service answers in its own shape (the game reads errorMessage from it).
    http_->Post(std::string(backend::logs::SUBMISSION_PATH), [this](const httplib::Request& request, httplib::Response& response) {
        Guarded(request, response, [&] {
            const LogSubmissionReply reply = SubmitLogs(core_, request.body);
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        });
    });
    http_->Get(std::string(protocol::HEALTH), [](const httplib::Request&, httplib::Response& response) {
        SendJson(response, 200, {{"status", "ok"}});
    });
    http_->Get(std::string(protocol::CONTENT_FILES) + "(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        Guarded(request, response, [&] {
            const std::string key = request.matches[1];
            auto db = core_.pool().Acquire();
            const std::optional<std::string> content = LoadContent(core_, *db, key);
            if (!content) Refuse(ErrorNumber::ContentNotFound, "No such content.");
            const std::string name = key.substr(key.rfind('/') + 1);
            response.set_header("Content-Disposition", fmt::format("attachment; filename={0}", name));
            response.set_content(*content, name.ends_with(".csv") ? "text/csv" : "application/octet-stream");
        });
    });
    http_->Get(std::string(protocol::SOCIAL_ME), [this](const httplib::Request& request, httplib::Response& response) {
        Guarded(request, response, [&] {
            auto db = core_.pool().Acquire();
            SocialReply reply = SocialMe(*db, request);
            SendJson(response, reply.status, reply.body);
        });
    });
    // A request no route serves (the library answers it 400 or 404 with no body).
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) SendError(response, ApiError{ErrorNumber::NotFound, "No such request.", {}});
    });
}

int BackendService::Start()
{
    const ServiceConfig& config = core_.config();
    if (config.port == 0) {
        port_ = http_->bind_to_any_port(config.bindAddress);
    } else if (http_->bind_to_port(config.bindAddress, config.port)) {
        port_ = config.port;
    }
    if (port_ <= 0) {
        port_ = 0;
        return 0;
    }
    if (listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
    listener_ = std::thread([this] {
        http_->listen_after_bind();
        listenerDone_ = true;
    });
    return port_;
}

void BackendService::Stop()
{
    if (listener_.joinable()) {
        // A stop before the listener has started to listen would be lost and leave it waiting
        // for a connection for ever (a game that quits at once).
        while (!http_->is_running() && !listenerDone_) std::this_thread::yield();
        http_->stop();
        listener_.join();
    }
}

std::string BackendService::Url() const { return fmt::format("http://{0}:{1}", core_.config().bindAddress, port_); }

} // namespace server
