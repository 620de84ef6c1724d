/*
 * Looks up a content file by key and returns its bytes, or nothing. The key's form is checked
 * first, then the uploaded rows, the content folder and the fixed list are tried in that order, so
 * an upload hides a file of the same key. Files on disk are read whole at each call.
 */
#include "server/backend/ContentStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace server {

namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > MAX_CONTENT_BYTES) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file yields an empty text, not nullopt, so it still counts as found.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

bool IsContentKey(std::string_view key)
{
    if (key.empty() || key.size() > 200) return false;
    std::size_t start = 0;
    // The <= lets a trailing slash be caught: for "a/" start becomes 2, equal to the size, and the
    // last segment is empty and refused.
    while (start <= key.size()) {
        const std::size_t slash = key.find('/', start);
        const std::string_view segment = key.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == ".." || !IsPlainToken(segment, "._-")) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> LoadContent(const ServiceCore& core, Database& db, const std::string& key)
{
    if (!IsContentKey(key)) return std::nullopt;
    {
        Query uploaded = db.Prepare("SELECT data FROM content WHERE key = ?");
        uploaded.Bind(1, key);
        if (uploaded.Step()) return uploaded.Text(0);
    }
    if (const auto& folder = core.config().contentDirectory) {
        // The key's segments cannot climb out; a link inside the folder that points out is refused too.
        std::error_code rootError;
        std::error_code fileError;
        const std::filesystem::path root = std::filesystem::canonical(*folder, rootError);
        const std::filesystem::path file = std::filesystem::weakly_canonical(*folder / key, fileError);
        if (!rootError && !fileError) {
            // Compares whole path components, so with root /srv/content the file /srv/content2/x
            // does not match, as it would by text prefix.
            const auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
            if (rootEnd == root.end()) {
                if (auto text = ReadFile(file)) return text;
            }
        }
    }
    if (const auto found = core.config().contentFiles.find(key); found != core.config().contentFiles.end()) {
        return ReadFile(found->second);
    }
    return std::nullopt;
}

} // namespace server
