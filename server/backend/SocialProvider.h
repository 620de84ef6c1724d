#pragma once

// The service's own social network, which the game's social-login stand-in talks to: a login of
// the device's social identity gives an access token; "me?fields=first_name" answers with the
// user's id and first name. The backend's social logins and links check tokens against it.

#include "server/backend/Database.h"

#include <nlohmann/json.hpp>

namespace httplib {
struct Request;
}

namespace server {

struct SocialReply {
    int status;
    nlohmann::json body;
};

// GET /social/me with "Authorization: Bearer <token>".
SocialReply SocialMe(Database& db, const httplib::Request& request);

} // namespace server
