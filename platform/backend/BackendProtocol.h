#pragma once

// The wire contract between the game's backend client and zorvex-backend: paths, the session
// header and the error numbers. Both sides include this one header, so they cannot drift apart.
// server/README.md describes every request and reply.

#include <cstddef>
#include <string_view>

namespace backend::protocol {

// Every request but the logins, the health check, the content files and the social provider
// carries the session ticket of a login in this header; the service takes the account from it.
inline constexpr std::string_view SESSION_HEADER = "X-Session-Ticket";

inline constexpr std::string_view HEALTH = "/health";
inline constexpr std::string_view LOGIN_DEVICE = "/client/login-device";
inline constexpr std::string_view LOGIN_SOCIAL = "/client/login-social";
inline constexpr std::string_view LOGIN_GAME_CENTER = "/client/login-game-center";
inline constexpr std::string_view TITLE_DATA = "/client/title-data";
inline constexpr std::string_view ACCOUNT_INFO = "/client/account-info";
inline constexpr std::string_view USER_DATA = "/client/user-data";
inline constexpr std::string_view UPDATE_USER_DATA = "/client/user-data/update";
inline constexpr std::string_view DISPLAY_NAME = "/client/display-name";
inline constexpr std::string_view LINK_SOCIAL = "/client/link-social";
inline constexpr std::string_view UPDATE_STATISTICS = "/client/statistics/update";
inline constexpr std::string_view LEADERBOARD = "/client/leaderboard";
inline constexpr std::string_view LEADERBOARD_AROUND_PLAYER = "/client/leaderboard-around-player";
inline constexpr std::string_view CONTENT_URL = "/client/content-url";
inline constexpr std::string_view MULTIPLAYER_TOKEN = "/client/multiplayer-token";
// Content files: CONTENT_FILES followed by the content key.
inline constexpr std::string_view CONTENT_FILES = "/content/";
// The service's own social network.
inline constexpr std::string_view SOCIAL_LOGIN = "/social/login";
inline constexpr std::string_view SOCIAL_ME = "/social/me";

// Error numbers of the service (the reply's "errorCode") and of the client itself (no reply).
enum class ErrorNumber : int {
    // The client's own, with HTTP code 0.
    ConnectionError = 1,
    Timeout = 2,
    InvalidReply = 3,
    // The service's.
    InvalidParams = 1000,
    AccountNotFound = 1001,
    AccountBanned = 1002,
    InvalidDeviceCredentials = 1003,
    InvalidSocialToken = 1004,
    NotAuthenticated = 1005,
    InvalidTitleId = 1006,
    NotSupported = 1007,
    AccountAlreadyLinked = 1011,
    LinkedAccountAlreadyClaimed = 1012,
    UnknownStatistic = 1020,
    StatisticValueOutOfRange = 1021,
    StatisticTotalBelowZero = 1022,
    ContentNotFound = 1030,
    InvalidContentKey = 1031,
    DataTooLarge = 1040,
    InvalidDisplayName = 1047,
    NameNotAvailable = 1058,
    InternalServerError = 1100,
    NotFound = 1101,
};

// The name of an error number ("AccountBanned"); "Unknown" for a number outside the list.
std::string_view ErrorName(ErrorNumber number);
std::string_view ErrorName(int number);

// Limits the service enforces (the client keeps to them too).
inline constexpr int MAX_LEADERBOARD_ROWS = 100;
inline constexpr int MAX_STATISTICS_PER_UPDATE = 25;
inline constexpr int MAX_USER_DATA_KEYS_PER_UPDATE = 10;
inline constexpr int MAX_USER_DATA_KEYS = 100;
inline constexpr std::size_t MAX_USER_DATA_VALUE_BYTES = 100 * 1024;
inline constexpr std::size_t MAX_REQUEST_BYTES = 2 * 1024 * 1024;

} // namespace backend::protocol
