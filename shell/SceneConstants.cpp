/*
 * Looks a scene up by name with a linear scan of the reflected members, so "fairburyspeedway"
 * gives FairburySpeedway (112).
 */
#include "shell/SceneConstants.h"

#include <cctype>

namespace SceneConstants {

BuildSceneName FromName(std::string_view name)
{
    for (const auto& member : zorvex::EnumMembers<BuildSceneName>()) {
        if (member.name.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) {
            // The cast matters because tolower is undefined for a negative char.
            same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(member.name[i]));
        }
        if (same) return member.value;
    }
    return BuildSceneName::None;
}

} // namespace SceneConstants
