/*
 * Loads two balance tables through one coroutine body, run once per table. Each run parses the
 * local copy, waits for login, asks the backend for an address, then downloads and parses that
 * text into the same tables_. Lap time draws read tables_ too, so they work from whatever has been
 * parsed so far.
 */
#include "foundation/ImportSpreadSheetDataManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

#include <fmt/format.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// The file name of a "CONTENT-DISPOSITION" value: after its first "=", up to ".csv" (the whole
// rest when either mark is missing).
std::string DispositionFileName(const std::string& value)
{
    // With "attachment; filename=Times.csv" the name begins after the "=" and ends before ".csv",
    // giving "Times".
    const std::size_t equals = value.find('=');
    const std::size_t begin = equals == std::string::npos ? 0 : equals + 1;
    const std::size_t end = value.find(".csv", begin);
    return value.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The map's own lookup is case-sensitive while HTTP header names are not, hence the scan. The
// result points into the map and is valid only while that entry lives; null means no match.
const std::string* FindHeader(const std::map<std::string, std::string>& headers, std::string_view name)
{
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            })) {
            return &value;
        }
    }
    return nullptr;
}

} // namespace

void ImportSpreadSheetDataManager::Awake()
{
    // Cleared before the coroutines start, because both parse into it.
    tables_ = BalanceTables();
    StartCoroutine(ImportTable(Table::AI));
    StartCoroutine(ImportTable(Table::TimeTrial));
}

std::optional<std::string> ImportSpreadSheetDataManager::ReadShipped(const std::string& name) const
{
    std::ifstream file(tablesDirectory / (name + CSV_EXTENSION_SUFFIX), std::ios::binary);
    if (!file) {
        engine::Log::Error("ImportSpreadsheet: shipped table {0} cannot be read from {1}", name, tablesDirectory.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ImportSpreadSheetDataManager::GetContentURLRequest(const std::string& sheetName) const
{
    // Version "1.2" gives "1.2/AIDriverSettings.csv"; without a backend the key starts with the
    // slash.
    return fmt::format("{0}/{1}{2}", backend ? backend->ApplicationVersion() : std::string(), sheetName,
                       CSV_EXTENSION_SUFFIX);
}

engine::Routine ImportSpreadSheetDataManager::ImportTable(Table table)
{
    const bool ai = table == Table::AI;
    const std::string name = ai ? AITextAsset : TimeTrialTextAsset;
    // A failed read only skips this parse; the download below is still attempted.
    if (const auto text = ReadShipped(name)) {
        if (ai) {
            // The parse happens inside the log call's argument, so removing the message would also
            // stop the table from loading. The same holds for the other parse messages here.
            engine::Log::Message("Parsed AI elements: {0}.", tables_.ParseAIData(*text));
        } else {
            engine::Log::Message("Parsed TimeTrial elements: {0}.", tables_.ParseTimeTrialData(*text));
        }
    }

    // The backend is tested again on each pass, so it may be assigned after Awake. With none, the
    // coroutine keeps waiting here.
    while (!backend || !backend->IsLoggedIn()) {
        co_await engine::WaitForSeconds(0.25f);
    }

    // The address arrives in a callback; on an error none ever does and the shipped table stays.
    auto url = std::make_shared<std::optional<std::string>>();
    // The callback shares ownership of url, so it can still write there if the coroutine has
    // already been destroyed.
    backend->GetContentDownloadUrl(
        GetContentURLRequest(name), [url](const std::string& address) { *url = address; },
        [name](const std::string&) { engine::Log::Error("Failed getting url for {0}", name); });
    while (!url->has_value()) {
        co_await engine::WaitForSeconds(0.25f);
    }
    if (ai) {
        engine::Log::Message("Download AI from {0}", **url);
    } else {
        engine::Log::Message("Download TimeTrial from {0}", **url);
    }

    const std::shared_ptr<const ContentDownload> download = backend->Get(**url);
    // With no download object the coroutine ends and the tables keep what they hold.
    if (!download) {
        co_return;
    }
    while (!download->isDone) {
        co_await engine::WaitForSeconds(0.1f);
    }
    if (download->error.empty()) {
        // The header only supplies a name for the log; the text is parsed without it too.
        if (const std::string* disposition = FindHeader(download->headers, "CONTENT-DISPOSITION")) {
            if (ai) {
                engine::Log::Message("<color=#FF00FFFF>Loading AI Data from {0}</color>", DispositionFileName(*disposition));
            } else {
                engine::Log::Message("<color=#FF0000FF>Loading Time Trial Times Data from {0}</color>",
                                     DispositionFileName(*disposition));
            }
        }
        if (ai) {
            engine::Log::Message("Download AI complete. Parsed AI elements: {0}.", tables_.ParseAIData(download->text));
        } else {
            engine::Log::Message("Download TimeTrial complete. Parsed TimeTrial elements: {0} elements.",
                                 tables_.ParseTimeTrialData(download->text));
        }
    } else if (ai) {
        engine::Log::Error("Failed downloading AI sheet. Error: {0}", download->error);
    }
}

float ImportSpreadSheetDataManager::GetNextRandomLapTime() const
{
    TimeTrialRace race{GameConstants::CarTypes::SuperLateModel, GameConstants::Tracks::CushinPushin,
                       GameConstants::AIDifficulty::Easy};
    // The preset race above stands in when no source is installed, so a draw is still made, with a
    // warning.
    if (currentTimeTrialRace) {
        race = currentTimeTrialRace();
    } else {
        engine::Log::Warning("No race is selected for a time trial lap time. Using {0} at {1} on {2}.",
                             zorvex::EnumName(race.car), zorvex::EnumName(race.track), zorvex::EnumName(race.difficulty));
    }
    // A replacement must also exclude its upper bound: (0, 3) may yield 0, 1 or 2.
    const auto draw = nextRandom ? nextRandom : [](int low, int high) { return engine::Random::Shared().Next(low, high); };
    return tables_.DrawLapTime(race.car, race.track, race.difficulty, draw);
}
