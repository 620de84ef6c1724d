/*
 * Keeps one process-wide map from resource path to texture, filled by Register and by Find, which
 * reads a PNG at the first lookup of a path and stores the result, found or not.
 */
#include "platform/ui/Sprites.h"

#include "platform/render/Image.h"
#include "platform/render/Texture.h"

#include <map>

namespace ui::sprites {

namespace {
struct Library {
    std::filesystem::path folder;
    // Null entries are paths looked for and not found.
    std::map<std::string, std::shared_ptr<render::Texture>, std::less<>> textures;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}
} // namespace

void SetFolder(std::filesystem::path folder)
{
    Library& library = TheLibrary();
    library.folder = std::move(folder);
    // Misses are forgotten because the new folder may have them; textures already held stay, even
    // those read from the old folder.
    std::erase_if(library.textures, [](const auto& entry) { return entry.second == nullptr; });
}

void Register(std::string path, std::shared_ptr<render::Texture> texture)
{
    // Replaces whatever the path held, a remembered miss included.
    TheLibrary().textures[std::move(path)] = std::move(texture);
}

std::shared_ptr<render::Texture> Find(std::string_view path)
{
    if (path.empty()) return nullptr;
    Library& library = TheLibrary();
    if (auto it = library.textures.find(path); it != library.textures.end()) return it->second;
    std::shared_ptr<render::Texture> texture;
    if (!library.folder.empty()) {
        if (std::optional<render::Image> image = render::ReadImage(library.folder / (std::string(path) + ".png"))) {
            texture = render::Texture::FromImage(std::move(*image), std::string(path));
            texture->wrap = render::WrapMode::Clamp;
        }
    }
    // A miss is stored as well, so later lookups do not go to the disk again.
    library.textures.emplace(std::string(path), texture);
    return texture;
}

} // namespace ui::sprites
