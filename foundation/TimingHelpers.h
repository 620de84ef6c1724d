#pragma once

#include "platform/engine/Routine.h"

#include <optional>

namespace KVD::Util::Helpers::TimingHelpers {

// Kills the routine the handle holds, if any, and empties the handle. Owners call it from
// OnDestroy for every handle they keep and before starting a replacement in the same handle.
void CleanlyKillCoroutine(std::optional<engine::Coroutine>& routine);

} // namespace KVD::Util::Helpers::TimingHelpers
