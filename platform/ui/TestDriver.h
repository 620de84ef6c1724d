#pragma once

// Drives the widget tree the way a player would, for tests and the --script runner: click a
// widget by its path ("Canvas/HomeUI/PlayButton") and read texts. A click is refused, with a
// message saying why, when the widget is missing, hidden, not clickable, disabled or covered
// by another widget at its centre.

#include "platform/engine/GameObject.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui::TestDriver {

// An empty string when the click happened; otherwise why it was refused.
std::string Click(std::string_view path);
// The text of the Text on the object (or the first one below it); none when missing.
std::optional<std::string> ReadText(std::string_view path);
// The object exists and is active in the hierarchy with a visible alpha.
bool IsShown(std::string_view path);

} // namespace ui::TestDriver
