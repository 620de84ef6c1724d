/*
 * Finds the folder the game reads its assets from and lets a command-line option override it.
 * TakeAssetsOption stores its choice in the environment variable that AssetsFolder reads on each
 * call, so it has to run before the first lookup that should see the option.
 */
#include "app/AssetsFolder.h"


#include <cstdlib>
#include <system_error>

#ifndef ZORVEX_SOURCE_ASSETS_DIR
#define ZORVEX_SOURCE_ASSETS_DIR "assets"
#endif
#ifndef ZORVEX_BUILD_TREE
#define ZORVEX_BUILD_TREE "build"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kEnvironmentName = "ZORVEX_ASSETS_DIR";

// <prefix>/bin/zorvex reads <prefix>/share/zorvex2; a binary inside the build tree reads the
// source tree's assets.
fs::path BesideTheBinary()
{
    std::error_code error;
    const fs::path binary = fs::read_symlink("/proc/self/exe", error);
    if (error) return ZORVEX_SOURCE_ASSETS_DIR;
    const fs::path buildTree = fs::path(ZORVEX_BUILD_TREE).lexically_normal();
    const fs::path relative = binary.lexically_normal().lexically_relative(buildTree);
    // A relative path that begins with \"..\" leads out of the build tree, so the binary counts as
    // installed. With a tree at /b, /b/app/zorvex gives app/zorvex and matches, while
    // /usr/bin/zorvex gives ../usr/bin/zorvex.
    if (!relative.empty() && *relative.begin() != "..") return ZORVEX_SOURCE_ASSETS_DIR;
    return binary.parent_path().parent_path() / "share" / "zorvex2";
}

} // namespace

fs::path AssetsFolder()
{
    if (const char* chosen = std::getenv(kEnvironmentName); chosen && *chosen) return chosen;
    return BesideTheBinary();
}

std::string AssetsProblem()
{
    std::error_code error;
    const fs::path folder = AssetsFolder();
    if (fs::is_directory(folder / "tracks", error)) return {};
    return "no game assets in '" + folder.string() + "' (set ZORVEX_ASSETS_DIR or --assets DIR to the folder "
           "holding tracks/, tables/, sounds/ and localisation/)";
}

std::string TakeAssetsOption(std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string value;
        std::size_t taken = 0;
        if (arguments[i] == "--assets") {
            if (i + 1 >= arguments.size()) return "--assets needs a value (DIR)";
            value = arguments[i + 1];
            taken = 2;
        } else if (arguments[i].starts_with("--assets=")) {
            value = arguments[i].substr(9);
            taken = 1;
        } else {
            continue;
        }
        if (value.empty()) return "--assets needs a folder";
        ::setenv(kEnvironmentName, value.c_str(), 1);
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i + taken));
        // The next argument has moved into this slot and must be looked at too. At index 0 the
        // unsigned value wraps, and the loop's increment brings it back to 0.
        --i;
    }
    return {};
}

} // namespace app
