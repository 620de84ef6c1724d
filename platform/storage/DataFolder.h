#pragma once

#include <filesystem>

namespace storage {

// The application's persistent data folder: $ZORVEX_DATA_DIR, else $XDG_DATA_HOME/zorvex2,
// else ~/.local/share/zorvex2. The folder is created when it does not exist yet; a folder that
// cannot be created is logged and its path returned all the same, so that the writes that follow
// fail (and log) in the ordinary way.
std::filesystem::path DataFolder();

} // namespace storage
