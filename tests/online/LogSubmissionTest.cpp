// The log submission against a real zorvex-backend on loopback: what the game sends, what the
// service keeps, and the tries when the service fails.

#include "platform/backend/LogSubmission.h"
#include "platform/engine/TestWorld.h"
#include "platform/web/WebClient.h"
#include "server/backend/Admin.h"
#include "shell/KVDDebug.h"
#include "shell/KVDDebugManager.h"
#include "tests/server/BackendProcess.h"
#include "tests/storage/TestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

using KVD::Log::KVDDebug;
using KVD::Log::KVDDebugManager;
namespace logs = backend::logs;

namespace {

// Stands between the game and the service: records every body, answers the first `failures`
// tries 503 itself and passes the others on.
class FailingProxy {
public:
    // The port is bound before the thread starts, so Url() has its number, and the constructor
    // returns only once the server runs. A test can therefore send at once.
    FailingProxy(const std::string& serviceUrl, int failures) : service_(serviceUrl), failures_(failures)
    {
        server_.Post(std::string(logs::SUBMISSION_PATH), [this](const httplib::Request& request, httplib::Response& response) {
            {
                // Requests are handled on the server's own threads while the test may call
                // Bodies(). The lock covers only the recording, not the slow forwarding below, and
                // the body is recorded before the failure is decided, so that refused tries are
                // counted too.
                std::lock_guard lock(mutex_);
                bodies_.push_back(request.body);
            }
            // The counter is tested before it is lowered: with 3 failures the tries see 3, 2 and 1
            // and get 503, and the fourth sees 0 and is passed on. Below zero it keeps passing
            // requests on.
            if (failures_-- > 0) {
                response.status = 503;
                return;
            }
            httplib::Client client(service_);
            auto reply = client.Post(std::string(logs::SUBMISSION_PATH), request.body, "application/json");
            // If the service gives no reply at all, the game still gets an HTTP status, 502,
            // instead of a broken connection.
            response.status = reply ? reply->status : 502;
            if (reply) response.set_content(reply->body, "application/json");
        });
        // One request a connection, so that stopping never waits for an idle one.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // Stopping makes the listen call return, which lets the join finish. The join has to come
    // before the members go, since the handler uses them and destroying a joinable std::thread
    // ends the process.
    ~FailingProxy()
    {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(logs::SUBMISSION_PATH); }
    std::vector<std::string> Bodies()
    {
        // The copy is made under the lock, so the caller can read it while further requests
        // arrive.
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    httplib::Server server_;
    std::string service_;
    std::atomic<int> failures_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
};

class LogSubmission : public ::testing::Test {
protected:
    // The log entries are static and outlive a test; without clearing, entries of one test would
    // be counted in the next.
    void SetUp() override { KVDDebug::Clear(); }
    void TearDown() override { KVDDebug::Clear(); }

    KVDDebugManager::Request ContactForm() const
    {
        KVDDebugManager::Request request;
        request.projectCode = "ZV2";
        request.playerId = "00AB12CD34EF5678";
        request.playerDisplayName = "Racer 42";
        request.subject = "ZV2: [1.0.0] - [test-host]";
        request.body = "Name:\nRacer 42 - ID: 00AB12CD34EF5678\n\nContact Email:\nme@example.com\n\nComment:\n'It stalls'";
        return request;
    }

    // Members are destroyed in reverse order, so the service outlives the world and the web client
    // that talk to it. A proxy made in a test body goes before all three.
    testing_support::BackendProcess backend;
    engine::TestWorld world{30};
    web::WebClient web;
};

TEST_F(LogSubmission, ThreeFailedTriesThenTheServiceKeepsTheLogAndOneCallbackRuns)
{
    FailingProxy proxy(backend.url(), 3);
    auto& manager = engine::GameObject::Create("KVDDebugManager").AddComponent<KVDDebugManager>();
    manager.Web = &web;
    manager.ServiceURL = proxy.Url();
    world.RunFrame();
    // Both lines are logged before SendLogs, so that they are part of the log that is sent.
    engine::Log::Message("The race started at RichmondRaceway.");
    engine::Log::Error("A wheel came off.");

    int successes = 0;
    int failures = 0;
    // The start value differs from the empty text expected later, so the check proves that the
    // callback set it.
    std::string errorMessage = "unset";
    manager.SendLogs(
        ContactForm(),
        [&](const KVDDebugManager::Response& response) {
            ++successes;
            errorMessage = response.errorMessage;
            EXPECT_EQ(response.request.playerDisplayName, "Racer 42");
        },
        [&](const KVDDebugManager::Response&) { ++failures; });
    // The file is read before any further frame runs. The failed tries log errors of their own,
    // and the last body is compared with the file as it was at the call.
    const std::string file = storagetest::ReadAll(manager.LogFilePath());
    ASSERT_TRUE(world.RunUntil([&] { return successes + failures > 0; }, 30 * 30));
    // The extra frames would reveal a second callback or a further try after the success.
    world.RunFrames(30 * 5);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(errorMessage, "");

    // Three errors with the tries that remain after each, then the success.
    std::vector<std::string> tries;
    for (const std::string& entry : KVDDebug::Entries()) {
        // The remaining tries are the last character of the entry, which is enough as long as the
        // count is a single digit.
        if (entry.starts_with("Logs: Error submitting logs - HTTP 503 - Try: ")) tries.push_back(entry.substr(entry.size() - 1));
    }
    EXPECT_EQ(tries, (std::vector<std::string>{"3", "2", "1"}));

    // Every try sends the same fields in this order; the log unpacks to the file as written.
    const std::vector<std::string> bodies = proxy.Bodies();
    ASSERT_EQ(bodies.size(), 4u);
    // The ordered JSON type keeps the fields as they were sent; the plain one would sort them by
    // name and hide their order.
    const nlohmann::ordered_json sent = nlohmann::ordered_json::parse(bodies.back());
    std::vector<std::string> fields;
    for (const auto& [key, value] : sent.items()) fields.push_back(key);
    EXPECT_EQ(fields, (std::vector<std::string>{"projectCode", "playerId", "displayName", "subject", "body", "logFileTimeStamp", "logs"}));
    EXPECT_EQ(sent["projectCode"], "ZV2");
    EXPECT_EQ(sent["playerId"], "00AB12CD34EF5678");
    EXPECT_EQ(sent["displayName"], "Racer 42");
    EXPECT_EQ(sent["subject"], "ZV2: [1.0.0] - [test-host]");
    EXPECT_EQ(sent["body"], ContactForm().body);
    EXPECT_EQ(sent["logFileTimeStamp"].get<std::string>().size(), 14u);
    // Unpack gives an optional, so a log that cannot be unpacked compares unequal here instead of
    // throwing.
    EXPECT_EQ(logs::Unpack(sent["logs"].get<std::string>()), file);
    EXPECT_NE(file.find("A wheel came off.\n\n"), std::string::npos);

    // The operator finds the submission and reads the same log back.
    std::ostringstream list, read, err;
    // The operator's commands read the database file of the running service. The three 503 answers
    // came from the proxy, so the service stored a single submission: number 1 exists, and asking
    // for number 2 ends with exit code 1.
    ASSERT_EQ(server::RunAdmin({"--db", backend.database().string(), "list-logs"}, list, err), 0) << err.str();
    EXPECT_NE(list.str().find("1\t"), std::string::npos);
    EXPECT_NE(list.str().find("\tZV2\t00AB12CD34EF5678\tRacer 42\tZV2: [1.0.0] - [test-host]"), std::string::npos) << list.str();
    ASSERT_EQ(server::RunAdmin({"--db", backend.database().string(), "read-log", "1"}, read, err), 0) << err.str();
    EXPECT_NE(read.str().find("Comment:\n'It stalls'"), std::string::npos) << read.str();
    EXPECT_TRUE(read.str().ends_with("Log:\n" + file));
    EXPECT_EQ(server::RunAdmin({"--db", backend.database().string(), "read-log", "2"}, read, err), 1);
}

TEST_F(LogSubmission, FourFailedTriesCallTheErrorCallbackOnceWithTheLastError)
{
    // Four failures use up every try, so no request reaches the service itself.
    FailingProxy proxy(backend.url(), 4);
    auto& manager = engine::GameObject::Create("KVDDebugManager").AddComponent<KVDDebugManager>();
    manager.Web = &web;
    manager.ServiceURL = proxy.Url();
    world.RunFrame();
    int successes = 0;
    std::vector<std::string> errors;
    const float start = engine::Time::unscaledTime();
    float end = 0.0f;
    manager.SendLogs(
        ContactForm(), [&](const KVDDebugManager::Response&) { ++successes; },
        [&](const KVDDebugManager::Response& response) {
            errors.push_back(response.errorMessage);
            // The time is taken inside the callback, because the frames run afterwards would add
            // to it. Four tries of about 0.1 s of waiting plus 1 s of pause come to 4.4 s.
            end = engine::Time::unscaledTime();
        });
    ASSERT_TRUE(world.RunUntil([&] { return !errors.empty(); }, 30 * 30));
    world.RunFrames(30 * 3);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"HTTP 503"}));
    // Four tries, each waited for in steps of 0.1 s, with 1 s after each.
    EXPECT_NEAR(end - start, 4.4f, 0.4f);
    EXPECT_EQ(proxy.Bodies().size(), 4u);
}

TEST_F(LogSubmission, TheServiceRefusesWhatIsNoLogAndSaysWhy)
{
    httplib::Client client(backend.url());
    struct Case {
        const char* what;
        nlohmann::json body;
        const char* says;
    };
    // One valid submission is the base of every case, and each case spoils a single field, so the
    // field named in the refusal is the one that was changed.
    logs::LogsServiceSubmissionServerRequest good;
    good.projectCode = "ZV2";
    good.logFileTimeStamp = "20260101120000";
    good.logs = logs::Pack("a line\n");
    auto with = [&](const char* field, nlohmann::json value) {
        nlohmann::json body = nlohmann::json::parse(good.ToJSONString());
        body[field] = std::move(value);
        return body;
    };
    // The cut stream keeps 8 characters, two whole Base64 groups or 6 bytes. It still decodes as
    // Base64, so the refusal has to come from the unpacking.
    const std::vector<Case> cases = {
        {"not Base64", with("logs", "***"), "Field logs"},
        {"not a zlib stream", with("logs", "aGVsbG8="), "Field logs"},
        {"a stream cut short", with("logs", good.logs.substr(0, 8)), "Field logs"},
        {"a time stamp of 13 digits", with("logFileTimeStamp", "2026010112000"), "Field logFileTimeStamp"},
        {"no project", with("projectCode", ""), "Field projectCode"},
        {"a project of other characters", with("projectCode", "ZV2'; DROP"), "Field projectCode"},
        {"a subject too long", with("subject", std::string(300, 's')), "Field subject"},
    };
    for (const Case& c : cases) {
        auto reply = client.Post(std::string(logs::SUBMISSION_PATH), c.body.dump(), "application/json");
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, 400) << c.what;
        const auto answer = logs::LogsServiceSubmissionServerResponse::FromJSONString(reply->body);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_TRUE(answer->errorMessage.starts_with(c.says)) << c.what << ": " << answer->errorMessage;
    }
    // The unspoiled submission is accepted, which shows that the refusals above are due to the
    // changed fields and not to the base.
    auto stored = client.Post(std::string(logs::SUBMISSION_PATH), good.ToJSONString(), "application/json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    // A stream that would unpack past the limit is refused without filling the memory.
    const std::string bomb = logs::Pack(std::string(logs::MAX_UNPACKED_LOG_BYTES + 1, 'x'));
    // The text is one byte over the limit and packs very small, so the size that counts is the
    // unpacked one.
    EXPECT_FALSE(logs::Unpack(bomb).has_value());
    // An empty log is valid: the result holds an empty text, which differs from the missing value
    // of a refusal.
    EXPECT_EQ(logs::Unpack(logs::Pack("")), "");
}

} // namespace
