#include "platform/storage/DataFolder.h"

#include "platform/engine/Log.h"

#include <cstdlib>
#include <system_error>

namespace storage {

namespace {

std::filesystem::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    return value;
}

std::filesystem::path ChooseFolder()
{
    if (auto dir = FromEnvironment("ZORVEX_DATA_DIR"); !dir.empty()) {
        return dir;
    }
    if (auto dir = FromEnvironment("XDG_DATA_HOME"); !dir.empty()) {
        return dir / "zorvex2";
    }
    if (auto home = FromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / "zorvex2";
    }
    // No home at all (a bare service account): fall back to the working folder.
    std::error_code ignored;
    return std::filesystem::current_path(ignored) / "zorvex2";
}

} // namespace

std::filesystem::path DataFolder()
{
    std::filesystem::path folder = ChooseFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::Log::Error("Cannot create the data folder {0}: {1}", folder.string(), error.message());
    }
    return folder;
}

} // namespace storage
