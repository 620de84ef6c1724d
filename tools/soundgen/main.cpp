// soundgen: writes every sound the game plays, and assets/sounds/manifest.json naming them.
// The sounds are synthesised from fixed recipes and seeds, so every run writes the same files.
//
//   soundgen [OUTPUT_DIR]

#include "tools/soundgen/SoundSet.h"
#include "tools/soundgen/WavWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    const std::filesystem::path out = argc > 1 ? argv[1] : SOUNDGEN_DEFAULT_DIR;
    const soundgen::SoundSet set = soundgen::BuildSoundSet();
    for (const std::string& name : set.missing) {
        std::fprintf(stderr, "soundgen: no recipe for the sound '%s'\n", name.c_str());
    }
    if (!set.missing.empty()) {
        return 1;
    }

    std::size_t bytes = 0;
    for (const soundgen::SoundFile& file : set.files) {
        if (!soundgen::WriteWav(out / file.path, file.signal)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", (out / file.path).string().c_str());
            return 1;
        }
        bytes += 44 + 2 * file.signal.size();
    }
    std::ofstream manifest(out / "manifest.json", std::ios::trunc);
    manifest << set.manifest.dump(2) << '\n';
    if (!manifest) {
        std::fprintf(stderr, "soundgen: cannot write the manifest\n");
        return 1;
    }
    std::printf("soundgen: %zu files, %.1f MB in %s\n", set.files.size(), static_cast<double>(bytes) / 1e6,
        out.string().c_str());
    return 0;
}
