#pragma once

// A skin record that comes from outside the game (the preferences file; a record another player
// sends) names resources: the driver's livery, the custom scheme's texture, the number's font.
// Before any resource path is built from it, it is checked against its class's skins and the
// enumerations, and what is not one of them is put back to the class's own default (logged).

#include "foundation/PlayerPreferences.h"

namespace GameConstants {

// True when the record was already sound; otherwise each unsound field was replaced.
bool CheckSkinRecord(PlayerPreferences::CarData::SkinData& skin);

} // namespace GameConstants
