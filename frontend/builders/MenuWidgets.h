#pragma once

// Widgets the menus' builders share: a tab of a tab row, the border a row moves onto its chosen
// tab, and the frame drawn round a chosen card.

#include "platform/engine/GameObject.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Widgets.h"

#include <string>

class TabHandler;

namespace menuwidgets {

// A tab: a toggle (of the group, when given) with its label and, withPicture, the picture that
// an unselected tab of a class row shows in its place.
TabHandler& AddTab(engine::GameObject& parent, const std::string& name, const std::string& label, engine::Vector2 centre,
                   engine::Vector2 size, ui::ToggleGroup* group, bool withPicture = false);
// The row's border: a frame moved under the chosen tab, a little beyond its edges.
ui::RectTransform& AddTabBorder(engine::GameObject& parent, const std::string& name);
// The root of a card template made a button of the given size in the theme's look.
ui::Button& MakeCardButton(engine::GameObject& root, engine::Vector2 size);
// A picture on a card that leaves the pointer to the card.
ui::Image& AddPicture(engine::GameObject& parent, const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                      engine::Color colour);
// Four bars round a card of the given size, leaving its face visible; centred on what it is
// moved onto.
engine::GameObject& AddHighlightFrame(engine::GameObject& parent, const std::string& name, engine::Vector2 size);

} // namespace menuwidgets
