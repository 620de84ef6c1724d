#pragma once

// The part of an animator the menus use: named bool parameters by id, which the panels' own
// open and close animations follow (the animations themselves are scene data). Listeners hear
// every change.

#include "platform/engine/Engine.h"

#include <cstdint>
#include <map>
#include <string_view>

class Animator : public engine::MonoBehaviour {
public:
    // The id of a parameter name (32-bit FNV-1a of its UTF-8 bytes).
    static std::int32_t StringToHash(std::string_view name);

    void SetBool(std::int32_t id, bool value);
    bool GetBool(std::int32_t id) const;

    engine::Event<std::int32_t, bool> onBoolChanged;

private:
    std::map<std::int32_t, bool> bools_;
};
