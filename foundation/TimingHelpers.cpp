/*
 * Stops a held routine and empties its handle, so a repeated call does nothing.
 */
#include "foundation/TimingHelpers.h"

namespace KVD::Util::Helpers::TimingHelpers {

void CleanlyKillCoroutine(std::optional<engine::Coroutine>& routine)
{
    if (!routine) {
        return;
    }
    routine->Stop();
    routine.reset();
}

} // namespace KVD::Util::Helpers::TimingHelpers
