// texturegen: writes every picture the game loads by resource path (skins, masks, number fonts,
// icons) as PNG files under assets/textures. Fixed recipes: every run writes the same files.
//
//   texturegen [OUTPUT_DIR [TRACKS_DIR]]

#include "tools/texturegen/TextureSet.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    const std::filesystem::path out = argc > 1 ? argv[1] : TEXTUREGEN_DEFAULT_DIR;
    const std::filesystem::path tracks = argc > 2 ? argv[2] : TEXTUREGEN_TRACKS_DIR;
    std::uintmax_t bytes = 0;
    const auto files = texturegen::BuildTextureSet(tracks);
    for (const texturegen::TextureFile& file : files) {
        const std::filesystem::path path = out / (file.path + ".png");
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (!render::WritePng(file.image, path)) {
            std::fprintf(stderr, "texturegen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        bytes += std::filesystem::file_size(path, error);
    }
    std::printf("texturegen: %zu files, %.1f KB in %s\n", files.size(), static_cast<double>(bytes) / 1024.0, out.string().c_str());
    return 0;
}
