/*
 * Reads the service settings from a JSON file, with the defaults as the fallback for a missing,
 * unreadable or unparsable one, and makes random device identifiers.
 */
#include "platform/services/ServiceSettings.h"

#include "platform/backend/MultiplayerToken.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonRecord.h"

#include <sodium.h>

namespace services {

ServiceSettings ServiceSettings::Load(const std::filesystem::path& folder)
{
    ServiceSettings settings;
    const std::filesystem::path file = folder / FILE_NAME;
    storage::ReadOutcome read = storage::ReadTextFile(file);
    if (read.status == storage::ReadOutcome::Status::Missing) return settings;
    if (read.status == storage::ReadOutcome::Status::Failed) {
        engine::Log::Error("Cannot read {0}: {1}", file.string(), read.error);
        return settings;
    }
    if (storage::ReadReport report = storage::JsonReader::Read(read.text, settings); !report.parsed) {
        engine::Log::Error("{0} is not a settings file; using the defaults.", file.string());
        storage::KeepAsBackup(file);
        // A new object, so no field set before the parse failed survives.
        return ServiceSettings();
    }
    return settings;
}

std::string NewDeviceIdentifier()
{
    std::string raw(16, '\0');
    // sodium_init answers 1 when the library is already initialised, hence >= 0 and not == 0.
    if (sodium_init() >= 0) randombytes_buf(raw.data(), raw.size());
    return backend::ToHex(raw);
}

} // namespace services
