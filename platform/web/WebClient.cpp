/*
 * Carries out web requests on worker threads and returns the replies on the frame thread. Send
 * puts one shared exchange into two lists: pending_, which belongs to the main thread and has no
 * lock, and queue_, which the workers empty under mutex_. A worker fills in the response and then
 * sets done under the lock; from then on the main thread may read it. DeliverReplies collects the
 * due exchanges and runs their callbacks. Send, Answer and DeliverReplies must therefore be called
 * from the same thread.
 */
#include "platform/web/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace web {

namespace {

std::atomic<std::uint64_t> requestsSent{0};

// libcurl calls this once per chunk, so the body grows over several calls. Returning anything but
// the full byte count would make it fail the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

size_t AppendHeader(char* data, size_t size, size_t count, void* target)
{
    std::string_view line(data, size * count);
    const std::size_t colon = line.find(':');
    // The status line and the closing blank line normally hold no colon and are skipped.
    // "Content-Type: text/html" is stored as "Content-Type" with "text/html"; a repeated name
    // keeps its last value.
    if (colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
        (*static_cast<std::map<std::string, std::string>*>(target))[std::string(line.substr(0, colon))] = std::string(value);
    }
    return size * count;
}

// A non-zero result makes libcurl abort the transfer, so the destructor need not wait out a
// running request's timeout.
int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

} // namespace

const std::string* Response::Header(std::string_view name) const
{
    // The map sorts names by exact letter case, so its own lookup would miss other spellings. The
    // pointer returned refers into this response and lives no longer than it.
    for (const auto& [key, value] : headers) {
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return &value;
        }
    }
    return nullptr;
}

WebClient::WebClient(int workers)
{
    static std::once_flag curlStarted;
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // At least one worker, even for zero or less: without one, delivery on the virtual clock would
    // wait forever.
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { Work(); });
    system_ = engine::Engine::AddSystem(engine::FramePhase::BeginFrame, [this] { DeliverReplies(); });
}

WebClient::~WebClient()
{
    // Delivery stops first, so callbacks still pending are dropped without being called.
    system_.Reset();
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, because a worker that had just tested the condition but was not yet
        // asleep would otherwise miss the wake-up.
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::uint64_t WebClient::RequestsSent() { return requestsSent.load(); }

void WebClient::Send(Request request, Callback onDone)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->request = std::move(request);
    pending_.push_back({exchange, std::move(onDone), engine::Time::frameCount() + VIRTUAL_CLOCK_REPLY_FRAMES});
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(exchange);
    }
    ++requestsSent;
    queued_.notify_one();
}

void WebClient::Answer(Response response, Callback onDone)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->response = std::move(response);
    // No lock is needed: this exchange never enters queue_, so no worker sees it.
    exchange->done = true;
    pending_.push_back({exchange, std::move(onDone), engine::Time::frameCount() + VIRTUAL_CLOCK_REPLY_FRAMES});
}

void WebClient::DeliverReplies()
{
    std::vector<Outstanding> due;
    if (engine::Engine::usingVirtualClock()) {
        const int frame = engine::Time::frameCount();
        // Due frames never fall from front to back, so the first one not yet due ends the search.
        // A request sent in frame 10 is delivered in frame 12.
        while (!pending_.empty() && pending_.front().dueFrame <= frame) {
            Outstanding next = std::move(pending_.front());
            pending_.pop_front();
            std::unique_lock lock(mutex_);
            // Waiting releases mutex_, which the worker needs to set done.
            finished_.wait(lock, [&] { return next.exchange->done; });
            due.push_back(std::move(next));
        }
    } else {
        std::lock_guard lock(mutex_);
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->exchange->done) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Runs without the lock and on a separate list, so a callback may itself call Send or Answer.
    // Catching per reply lets the others through when one callback throws.
    for (Outstanding& reply : due) {
        try {
            if (reply.onDone) reply.onDone(reply.exchange->response);
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
        }
    }
}

void WebClient::Work()
{
    CURL* curl = curl_easy_init();
    for (;;) {
        std::shared_ptr<Exchange> exchange;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping comes before queued work: requests not yet started are never sent.
            if (stopping_) break;
            exchange = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs outside the lock, so a slow transfer holds up neither Send nor the other workers.
        Perform(curl, *exchange);
        {
            std::lock_guard lock(mutex_);
            exchange->done = true;
        }
        finished_.notify_all();
    }
    curl_easy_cleanup(curl);
}

void WebClient::Perform(void* handle, Exchange& exchange)
{
    CURL* curl = static_cast<CURL*>(handle);
    const Request& request = exchange.request;
    Response& response = exchange.response;
    if (!curl) {
        response.error = "the web library could not start";
        return;
    }
    // Clears the previous request's options but keeps its open connections for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only web addresses: an address from a reply can never make the client read a local file.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<std::int64_t>(request.timeout.count(), 5000)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this data; the exchange keeps it alive until the transfer ends.
        // The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // Any complete HTTP reply counts here, a 404 too; Ok() judges the status.
    if (result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = status;
    } else {
        response.error = curl_easy_strerror(result);
        response.timedOut = result == CURLE_OPERATION_TIMEDOUT;
        response.status = 0;
    }
}

} // namespace web
