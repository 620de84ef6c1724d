/*
 * Turns requests to the backend into values a test can compare. Api holds one HTTP client, adds
 * the session ticket as a header when there is one, and gives back a Reply with the status and the
 * parsed JSON. A test usually calls Login first and passes the ticket it returns to each later
 * Post.
 */
#pragma once

// Requests straight to a running zorvex-backend, as any HTTP client would send them.

#include "platform/backend/BackendProtocol.h"
#include "tests/server/BackendProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace testing_support {

struct Reply {
    int status = 0;
    nlohmann::json body;

    // A body without an error code, such as that of a success, reads as 0.
    int errorCode() const { return body.value("errorCode", 0); }
    const nlohmann::json& data() const { return body.at("data"); }
};

class Api {
public:
    // A read gives up after ten seconds, so a server that hangs fails the test instead of blocking
    // it.
    explicit Api(const std::string& url) : client_(url) { client_.set_read_timeout(10, 0); }

    Reply Post(std::string_view path, const nlohmann::json& body, const std::string& ticket = "")
    {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace(std::string(backend::protocol::SESSION_HEADER), ticket);
        auto result = client_.Post(std::string(path), headers, body.dump(), "application/json");
        // Without any response the status stays 0, which equals no HTTP status a test expects.
        if (!result) return {};
        // Parsing is told not to throw, so a body that is not JSON still lets the test see the
        // status.
        return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
    }
    httplib::Result Get(const std::string& path, const httplib::Headers& headers = {}) { return client_.Get(path, headers); }

    // A device login with a fresh device of the given number; the session ticket.
    std::string Login(int device, std::string* accountId = nullptr)
    {
        Reply reply = Post(backend::protocol::LOGIN_DEVICE, DeviceLogin(device));
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        if (reply.status != 200) return {};
        if (accountId) *accountId = reply.data().at("playFabId").get<std::string>();
        return reply.data().at("sessionTicket").get<std::string>();
    }

    // The same number always gives the same device identifier, so calling it again means the same
    // device: 100 gives "device-100".
    static nlohmann::json DeviceLogin(int device, const std::string& secret = "00112233445566778899aabbccddeeff")
    {
        return {{"titleId", "ZV2"}, {"deviceId", "device-" + std::to_string(device)}, {"deviceSecret", secret},
                {"createAccount", true}};
    }

private:
    httplib::Client client_;
};

} // namespace testing_support
