#pragma once

// A car skin as players of an online race send it to each other (player property "SK"): one
// JSON object, a member per field, enumerations as numbers.

#include "foundation/PlayerPreferences.h"

#include <optional>
#include <string>
#include <string_view>

namespace SkinNetworkForm {

std::string ToJson(const PlayerPreferences::CarData::SkinData& skin);
// The record another player sent, checked against its class's skins (GameConstants::
// CheckSkinRecord) before any resource is named from it; nullopt for text that is no object.
std::optional<PlayerPreferences::CarData::SkinData> FromJson(std::string_view text);

} // namespace SkinNetworkForm
