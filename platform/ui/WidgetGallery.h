#pragma once

// One of each widget in each of its states on one screen, for screenshots and for trying the
// layer by hand (`zorvex --gallery`): buttons normal, highlighted, pressed, selected and
// disabled; toggles; sliders with fill and handle; text fields (placeholder, focused with the
// caret, password); rich text on and off, centred wrapped text, bold and mono; pictures
// (sprites, a radial fill, a render texture of a turning box); turned and scaled widgets; a
// horizontal strip of 40 cards scrolled to 0.75 and a vertical list; and the on-screen
// keyboard behind a button.

namespace ui {

inline constexpr const char* WidgetGalleryScene = "WidgetGallery";

// Builds the gallery into the active scene (with an event system and input module of its own).
void BuildWidgetGallery();

} // namespace ui
