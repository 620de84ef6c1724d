#pragma once

// Where the game's assets (tracks, tables, sounds, localisation) are read from, in this order:
// the ZORVEX_ASSETS_DIR environment variable (which --assets DIR sets for the run), the
// share/zorvex2 folder of the prefix the binary is installed in (bin/zorvex beside
// share/zorvex2); a binary run from its build tree reads the source tree's assets.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

std::filesystem::path AssetsFolder();

// Why the assets folder cannot be used (it holds no tracks), empty when it can.
std::string AssetsProblem();

// Takes "--assets DIR" (or "--assets=DIR") out of the arguments, wherever it stands and for
// every command, and makes DIR the run's assets folder. Returns the error, empty when none.
std::string TakeAssetsOption(std::vector<std::string>& arguments);

} // namespace app
