#pragma once

// The service's JSON requests, grouped by what they serve. Each handler reads the request's body,
// refuses with ApiError, and returns the reply's "data".

#include "server/backend/ServiceCore.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct Call {
    ServiceCore& core;
    const httplib::Request& http;
    nlohmann::json body;
    DatabasePool::Lease db;

    // The account of the session ticket (never a field of the body).
    std::string Account() { return core.Authenticate(*db, http); }
    // Runs a change on the writer's connection; returns once it is on the disk.
    template <class Job>
    nlohmann::json Write(Job&& job)
    {
        return core.writes().Run(std::forward<Job>(job));
    }
};

using Handler = std::function<nlohmann::json(Call&)>;
using RouteTable = std::vector<std::pair<std::string_view, Handler>>;

RouteTable AccountRoutes();
RouteTable DataRoutes();
RouteTable StatisticRoutes();
RouteTable SocialProviderRoutes();

// The social user of a live access token of the service's own social provider.
std::optional<std::string> SocialUserOfToken(Database& db, std::string_view accessToken);
// The player's statistics as the login reply lists them.
nlohmann::json PlayerStatistics(Database& db, const std::string& accountId);

} // namespace server
