/*
 * Maps error numbers to fixed names through a single switch; the int overload casts and forwards
 * to the enum overload, so both give the same text.
 */
#include "platform/backend/BackendProtocol.h"

namespace backend::protocol {

// The views point at string literals, so a caller may keep them for the whole run.
std::string_view ErrorName(ErrorNumber number)
{
    // There is no default label, so a compiler can warn when a new enumerator has no case here.
    switch (number) {
    case ErrorNumber::ConnectionError: return "ConnectionError";
    case ErrorNumber::Timeout: return "Timeout";
    case ErrorNumber::InvalidReply: return "InvalidReply";
    case ErrorNumber::InvalidParams: return "InvalidParams";
    case ErrorNumber::AccountNotFound: return "AccountNotFound";
    case ErrorNumber::AccountBanned: return "AccountBanned";
    case ErrorNumber::InvalidDeviceCredentials: return "InvalidDeviceCredentials";
    case ErrorNumber::InvalidSocialToken: return "InvalidSocialToken";
    case ErrorNumber::NotAuthenticated: return "NotAuthenticated";
    case ErrorNumber::InvalidTitleId: return "InvalidTitleId";
    case ErrorNumber::NotSupported: return "NotSupported";
    case ErrorNumber::AccountAlreadyLinked: return "AccountAlreadyLinked";
    case ErrorNumber::LinkedAccountAlreadyClaimed: return "LinkedAccountAlreadyClaimed";
    case ErrorNumber::UnknownStatistic: return "UnknownStatistic";
    case ErrorNumber::StatisticValueOutOfRange: return "StatisticValueOutOfRange";
    case ErrorNumber::StatisticTotalBelowZero: return "StatisticTotalBelowZero";
    case ErrorNumber::ContentNotFound: return "ContentNotFound";
    case ErrorNumber::InvalidContentKey: return "InvalidContentKey";
    case ErrorNumber::DataTooLarge: return "DataTooLarge";
    case ErrorNumber::InvalidDisplayName: return "InvalidDisplayName";
    case ErrorNumber::NameNotAvailable: return "NameNotAvailable";
    case ErrorNumber::InternalServerError: return "InternalServerError";
    case ErrorNumber::NotFound: return "NotFound";
    }
    // Reached by a value without an enumerator, such as 1008, which a cast can still produce.
    return "Unknown";
}

// The enum's underlying type is fixed as int, so the cast is well defined even for a number the
// list lacks.
std::string_view ErrorName(int number) { return ErrorName(static_cast<ErrorNumber>(number)); }

} // namespace backend::protocol
