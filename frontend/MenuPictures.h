#pragma once

// The menus' pictures by resource path (track icons, time-of-day icons): shown as they are when
// the picture exists, else as a plain colour of their kind, so a screen reads without them.

#include "foundation/GameConstants.h"
#include "platform/ui/Widgets.h"

#include <string>

namespace menupictures {

inline constexpr engine::Color kTrackBackground{0.16f, 0.14f, 0.12f, 1.0f};
inline constexpr engine::Color kTrackIcon{0.55f, 0.38f, 0.22f, 1.0f};
engine::Color TimeOfDay(GameConstants::DayNight time);

// Sets the image's picture, and its tint: white over a picture, the fallback without one.
void Show(ui::Image& image, const std::string& sprite, engine::Color fallback);

} // namespace menupictures
