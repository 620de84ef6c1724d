/*
 * Converts log submissions and their replies between structs and JSON, and log text between plain
 * and packed form. Both message types share one writer and one reader for the request, since a
 * reply carries a request inside it. Reading is lenient about single fields but yields nothing
 * when the whole text is no JSON object. The caller packs the text before filling in the logs
 * field and unpacks it after reading, because the JSON functions carry that field unchanged.
 */
#include "platform/backend/LogSubmission.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <zlib.h>

#include <ctime>
#include <vector>

namespace backend::logs {

namespace {

std::string Field(const nlohmann::json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The ordered type keeps insertion order; plain nlohmann::json would sort the keys by name.
nlohmann::ordered_json RequestJson(const LogsServiceSubmissionServerRequest& request)
{
    nlohmann::ordered_json json;
    json["projectCode"] = request.projectCode;
    json["playerId"] = request.playerId;
    json["displayName"] = request.displayName;
    json["subject"] = request.subject;
    json["body"] = request.body;
    json["logFileTimeStamp"] = request.logFileTimeStamp;
    json["logs"] = request.logs;
    return json;
}

LogsServiceSubmissionServerRequest RequestOf(const nlohmann::json& json)
{
    LogsServiceSubmissionServerRequest request;
    // A reply's nested request reaches this point unchecked, so a value such as null or a number
    // gives a request with all fields empty.
    if (!json.is_object()) return request;
    request.projectCode = Field(json, "projectCode");
    request.playerId = Field(json, "playerId");
    request.displayName = Field(json, "displayName");
    request.subject = Field(json, "subject");
    request.body = Field(json, "body");
    request.logFileTimeStamp = Field(json, "logFileTimeStamp");
    request.logs = Field(json, "logs");
    return request;
}

// With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
// would throw on them.
std::string Dump(const nlohmann::ordered_json& json)
{
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

std::string LogsServiceSubmissionServerRequest::ToJSONString() const { return Dump(RequestJson(*this)); }

std::optional<LogsServiceSubmissionServerRequest> LogsServiceSubmissionServerRequest::FromJSONString(std::string_view json)
{
    // With exceptions turned off, broken JSON gives a discarded value, which then fails the object
    // test below.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return RequestOf(parsed);
}

std::string LogsServiceSubmissionServerResponse::ToJSONString() const
{
    nlohmann::ordered_json json;
    json["errorMessage"] = errorMessage;
    json["request"] = RequestJson(request);
    return Dump(json);
}

std::optional<LogsServiceSubmissionServerResponse> LogsServiceSubmissionServerResponse::FromJSONString(std::string_view json)
{
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    LogsServiceSubmissionServerResponse response;
    response.errorMessage = Field(parsed, "errorMessage");
    if (const auto request = parsed.find("request"); request != parsed.end()) response.request = RequestOf(*request);
    return response;
}

// An empty result means that compression failed: even empty text packs to a stream with a header
// and checksum.
std::string Pack(std::string_view text)
{
    // The bound is the worst case for this input; compress2 then lowers size to the bytes really
    // written, and only those are encoded.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> packed(size);
    if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    // The length macro counts a terminating zero: 10 packed bytes need 16 characters plus 1.
    std::string base64(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), packed.data(), size, sodium_base64_VARIANT_ORIGINAL);
    base64.pop_back(); // the terminating zero
    return base64;
}

std::optional<std::string> Unpack(std::string_view packed, std::size_t maxBytes)
{
    // Rounded up so a partial group still fits: 16 characters reserve 15 bytes, though they decode
    // to 12 at most.
    std::vector<unsigned char> stream(packed.size() / 4 * 3 + 3);
    std::size_t streamSize = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, sodium stops at a foreign character without reporting
    // failure; comparing end with the input's end is what rejects trailing text.
    if (sodium_base642bin(stream.data(), stream.size(), packed.data(), packed.size(), nullptr, &streamSize, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != packed.data() + packed.size()) {
        return std::nullopt;
    }
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK) return std::nullopt;
    inflater.next_in = stream.data();
    inflater.avail_in = static_cast<uInt>(streamSize);
    std::string text;
    unsigned char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        inflater.next_out = chunk;
        inflater.avail_out = sizeof chunk;
        status = inflate(&inflater, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - inflater.avail_out;
        // Tested before appending, so text never grows past maxBytes. With a limit of 100000, the
        // first full chunk of 65536 is kept and a second full one ends the loop; the error status
        // makes the result count as incomplete.
        if (text.size() + produced > maxBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        text.append(reinterpret_cast<const char*>(chunk), produced);
        if (status == Z_BUF_ERROR && inflater.avail_in == 0) break; // the stream ends early
    }
    // Z_STREAM_END comes only after zlib has matched the checksum, and leftover input means extra
    // bytes follow the stream.
    const bool complete = status == Z_STREAM_END && inflater.avail_in == 0;
    inflateEnd(&inflater);
    if (!complete) return std::nullopt;
    return text;
}

std::string FormatTimeStamp(long long unixSeconds)
{
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    // tm counts years from 1900 and months from 0; Unix time 86400 gives "19700102000000".
    return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                       utc.tm_sec);
}

} // namespace backend::logs
