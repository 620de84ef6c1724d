#pragma once

// The utility-library and game-constant helpers that act on widgets. They live here rather
// than in foundation because they need the widget layer and the application state.

#include "platform/ui/Widgets.h"

namespace KVD::Util::Helpers::SliderHelpers {
// Sets the value without calling any value-changed listener: the slider's event is swapped for
// an empty one around the change and then put back with all its listeners.
void SilentValueChange(ui::Slider& slider, float value);
} // namespace KVD::Util::Helpers::SliderHelpers

namespace KVD::Util::Helpers::ToggleHelpers {
void SilentValueChange(ui::Toggle& toggle, bool value);
} // namespace KVD::Util::Helpers::ToggleHelpers

namespace KVD::Util::Helpers::ScrollHelpers {
// A list scrolled by the controller's list-scroll value: its vertical position becomes
// clamp01(position - 0.025 x value).
void UpdateScroll(ui::ScrollRect& list, float value);
} // namespace KVD::Util::Helpers::ScrollHelpers

namespace GameConstants {
// On a notched screen, moves the rectangle's corners in by the notch offsets.
void OffsetRectTransfromIfIphoneX(ui::RectTransform& rect);
// Fits inside the parent on a 2436 x 1125 screen, else envelopes it.
void FitLoadingBackgroundScreen(ui::AspectRatioFitter& ratioFitter);
} // namespace GameConstants
