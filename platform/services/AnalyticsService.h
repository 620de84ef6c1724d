#pragma once

// The analytics service: each custom event becomes one JSON line of the file
// "Analytics.jsonl" in the data folder:
//   {"time":"2025-01-31T18:04:05Z","event":"LoginSucess","parameters":{"LoginPreference":1}}
// A line is appended with one write, so a crash leaves whole lines; past 10 MB the file moves to
// "Analytics.1.jsonl" (replacing an older one) and a new file starts.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace services {

class AnalyticsService {
public:
    static constexpr std::string_view FILE_NAME = "Analytics.jsonl";
    static constexpr std::string_view OLD_FILE_NAME = "Analytics.1.jsonl";
    static constexpr std::uintmax_t MAX_FILE_BYTES = 10 * 1024 * 1024;

    enum class Result { Accepted, InvalidEvent, WriteFailed };

    explicit AnalyticsService(std::filesystem::path folder) : folder_(std::move(folder)) {}

    Result SendCustomEvent(std::string_view eventName, const nlohmann::json& parameters);
    std::filesystem::path FilePath() const { return folder_ / FILE_NAME; }

private:
    std::filesystem::path folder_;
};

std::string_view ResultName(AnalyticsService::Result result);

} // namespace services
