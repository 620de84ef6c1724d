/*
 * Looks a picture up by path among the registered ones, then among those already read, and goes to
 * the disk only when both miss. All of it shares one process-wide Cache without a lock. The root
 * has to be set before the first lookup: a miss under an empty root is remembered too, and stays
 * until SetRoot changes the folder.
 */
#include "platform/render/Resources.h"

#include <map>
#include <string>

namespace render {

namespace {

struct Cache {
    std::filesystem::path root;
    // A path that did not read is remembered as null, so a missing picture is looked for once.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    // Kept apart from textures so that neither a new root nor UnloadUnusedAssets drops these
    // entries.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> registered;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

} // namespace

void Resources::SetRoot(std::filesystem::path folder)
{
    Cache& cache = TheCache();
    if (cache.root == folder) return;
    cache.root = std::move(folder);
    cache.textures.clear();
}

const std::filesystem::path& Resources::Root() { return TheCache().root; }

void Resources::Register(std::string path, std::shared_ptr<Texture> texture)
{
    TheCache().registered[std::move(path)] = std::move(texture);
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path)
{
    if (path.empty()) return nullptr;
    Cache& cache = TheCache();
    if (auto found = cache.registered.find(path); found != cache.registered.end()) return found->second;
    if (auto found = cache.textures.find(path); found != cache.textures.end()) return found->second;
    std::shared_ptr<Texture> texture;
    const std::filesystem::path file = cache.root / (std::string(path) + ".png");
    // With an error code the file test returns false on a file system failure instead of throwing.
    std::error_code error;
    if (!cache.root.empty() && std::filesystem::is_regular_file(file, error)) {
        if (std::optional<Image> image = ReadImage(file)) {
            texture = Texture::FromImage(std::move(*image), std::string(path));
            // Whole pictures: a sample at an edge never blends in the opposite one.
            texture->wrap = WrapMode::Clamp;
        }
    }
    cache.textures.emplace(std::string(path), texture);
    return texture;
}

void Resources::UnloadUnusedAssets()
{
    // A count of 1 is the map's own reference. Null entries stay, so known misses are not looked
    // for again.
    std::erase_if(TheCache().textures, [](const auto& entry) { return entry.second && entry.second.use_count() == 1; });
}

std::size_t Resources::LoadedCount()
{
    std::size_t count = 0;
    for (const auto& [path, texture] : TheCache().textures) count += texture ? 1 : 0;
    return count;
}

} // namespace render
