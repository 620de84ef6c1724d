/*
 * Keeps bool parameters by hashed name and fires onBoolChanged when an id is first set or its
 * value changes.
 */
#include "shell/Animator.h"

std::int32_t Animator::StringToHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

void Animator::SetBool(std::int32_t id, bool value)
{
    auto [place, added] = bools_.try_emplace(id, value);
    if (!added && place->second == value) return;
    place->second = value;
    onBoolChanged.Invoke(id, value);
}

bool Animator::GetBool(std::int32_t id) const
{
    auto place = bools_.find(id);
    // An id that was never set reads as false.
    return place != bools_.end() && place->second;
}
