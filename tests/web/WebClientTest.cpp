/*
 * Checks when and in what order a web client hands back replies while the engine runs on a virtual
 * clock. A small local HTTP server supplies quick, slow and absent pages, and five requests go out
 * within one frame. Two frames are then run by hand, and each callback records the frame it ran in
 * and the reply it got. Real network time must leave no trace in those frame numbers.
 */
#include "platform/engine/TestWorld.h"
#include "platform/web/WebClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

// A loopback server whose "/slow" answers after 300 ms of real time.
class SlowServer {
public:
    SlowServer()
    {
        server_.Get("/fast", [](const httplib::Request&, httplib::Response& response) { response.set_content("fast", "text/plain"); });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            response.set_content("slow", "text/plain");
        });
        // Binding comes before the thread starts, so the port is known and Url() is usable as soon
        // as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SlowServer()
    {
        // stop() makes the listening call return, which lets join() finish. Destroying a thread
        // that is still joinable would end the program.
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(WebClient, RepliesArriveExactlyTwoFramesAfterTheSendOnTheVirtualClockHoweverLongTheyTake)
{
    engine::TestWorld world;
    SlowServer server;
    web::WebClient client;
    struct Case {
        std::string url;
        std::chrono::milliseconds timeout;
        long status;
        bool timedOut;
        std::string body;
    };
    const std::vector<Case> cases = {
        {server.Url("/slow"), std::chrono::milliseconds(5000), 200, false, "slow"},
        {server.Url("/fast"), std::chrono::milliseconds(5000), 200, false, "fast"},
        {server.Url("/slow"), std::chrono::milliseconds(100), 0, true, ""},     // the timeout ends it
        {server.Url("/none"), std::chrono::milliseconds(5000), 404, false, ""},
        {"file:///etc/passwd", std::chrono::milliseconds(5000), 0, false, ""}, // web addresses only
    };
    std::vector<std::pair<std::size_t, int>> delivered; // case, frame
    // Sized up front so that each callback can write to its own slot by index, whatever order they
    // run in.
    std::vector<web::Response> replies(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        web::Request request;
        request.url = cases[i].url;
        request.timeout = cases[i].timeout;
        client.Send(request, [&, i](const web::Response& reply) {
            delivered.emplace_back(i, engine::Time::frameCount());
            replies[i] = reply;
        });
    }
    // No frame has run since the sends, so this is the frame they were all made in. Nothing may
    // arrive one frame later, and all five must arrive on the second.
    const int sentAt = engine::Time::frameCount();
    world.RunFrame();
    EXPECT_TRUE(delivered.empty()); // not even the fast one
    world.RunFrame();
    ASSERT_EQ(delivered.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(delivered[i], std::make_pair(i, sentAt + web::WebClient::VIRTUAL_CLOCK_REPLY_FRAMES)); // in sending order
        EXPECT_EQ(replies[i].status, cases[i].status) << cases[i].url;
        EXPECT_EQ(replies[i].timedOut, cases[i].timedOut) << cases[i].url;
        EXPECT_EQ(replies[i].body, cases[i].body) << cases[i].url;
        // An error text goes with status 0 only. The 404 is a completed reply and so carries none,
        // while the timeout and the refused address both must.
        EXPECT_EQ(replies[i].error.empty(), cases[i].status != 0) << cases[i].url;
    }
}

} // namespace
